/*
 * Takes one scratch folder through three states, without a mark, with a directory of the mark's
 * name and with a regular file, and checks the answer in each.
 */
#include "install_kind.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A scratch folder for one test, removed with what it holds.
class ProgramFolder {
public:
    ProgramFolder() {
        // mkdtemp overwrites the X's in place, so this must be a writable array.
        char name[] = "/tmp/dorvanex-install-kind.XXXXXX";
        if (mkdtemp(name) != nullptr) _path = name;
    }
    ~ProgramFolder() {
        // With an error code a failed removal doesn't throw, which would end the program from a
        // destructor.
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

TEST(InstallKind, OnlyThePackagesMarkBesideTheProgramMakesItAPackageInstall) {
    ProgramFolder folder;
    ASSERT_FALSE(folder.path().empty());
    EXPECT_EQ(installKindOf(folder.path()), InstallKind::installerOrArchive) << "a folder unpacked by hand";
    EXPECT_EQ(installKindOf(""), InstallKind::installerOrArchive) << "the program's folder unknown";

    const std::string mark = folder.path() + "/" + packageMarkName;
    ASSERT_EQ(mkdir(mark.c_str(), 0755), 0);
    EXPECT_EQ(installKindOf(folder.path()), InstallKind::installerOrArchive) << "a folder of that name is no mark";
    // The file below cannot be created while a directory has its name.
    ASSERT_EQ(rmdir(mark.c_str()), 0);

    // The temporary stream closes the file at the end of this statement, before the check.
    std::ofstream(mark) << "dorvanex 1.0.0-1\n";
    EXPECT_EQ(installKindOf(folder.path()), InstallKind::debianPackage);
}

}  // namespace
