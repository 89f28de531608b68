/*
 * Runs the loader on real files: a text file and a directory made for each test, and libraries
 * whose paths come in through TEST_APP macros. A table of failing paths checks the kind of each
 * error and its wording. Other tests load a good library and call its entry, or ask for an entry
 * it lacks, and on Windows one more provokes the locked failure.
 */
#include "runtime/library_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "common/utf8_path.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace runtime {
namespace {

namespace fs = std::filesystem;

// A scratch folder with a text file and a directory, both named like the interface library.
class LibraryLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("loader_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(std::random_device{}()));  // other build trees may run it at the same time
        // Clears whatever an earlier run may have left under the same name.
        fs::remove_all(dir);
        // Creates app.so itself as a directory, so the path exists but is no regular file.
        fs::create_directories(dir / "folder" / "app.so");
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the test tries to load the file.
        std::ofstream(dir / "app.so") << "this is not a library\n";
    }
    // GoogleTest runs this even when an ASSERT has left the test early, so the folder is removed
    // then too.
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

struct FailureCase {
    const char* name;
    std::string path;
    LoadFailure failure;
    // Not owned: the string behind it must live as long as the table, as otherVersion does below.
    const char* reason;
};

TEST_F(LibraryLoaderTest, EachFailureIsDistinctAndSaysWhy) {
    // Follows the engine's own version, so the library under test must report exactly one more:
    // with engine version 3 the message has to name 4.
    const std::string otherVersion = "built for engine ABI version " + std::to_string(ENGINE_API_VERSION + 1);
    const FailureCase cases[] = {
        {"missing file", common::utf8Path(dir / "absent.so"), LoadFailure::missing, "does not exist"},
        {"missing folder", common::utf8Path(dir / "no" / "such" / "app.so"), LoadFailure::missing, "does not exist"},
        {"text file named app.so", common::utf8Path(dir / "app.so"), LoadFailure::notALibrary,
         "is not a loadable library"},
        {"directory named app.so", common::utf8Path(dir / "folder" / "app.so"), LoadFailure::notALibrary,
         "is a directory"},
        {"library without entries", TEST_APP_NO_ENTRY, LoadFailure::noEntry, "does not export engine_app_abi_version"},
        {"other ABI version", TEST_APP_WRONG_ABI, LoadFailure::wrongAbiVersion, otherVersion.c_str()},
        {"relative path", "data/app.so", LoadFailure::relativePath, "is not an absolute path"},
        {"empty path", "", LoadFailure::relativePath, "is not an absolute path"},
    };
    for (const auto& c : cases) {
        // Adds the case's name to any failure below, since all cases share the same lines.
        SCOPED_TRACE(c.name);
        const LoadResult library = loadInterfaceLibrary(c.path);
        // Fatal, because error() is only meaningful on a failed result; the cases after it are
        // then skipped.
        ASSERT_FALSE(library.ok());
        const LoadError& error = library.error();
        EXPECT_EQ(error.kind, c.failure);
        EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.message;
        EXPECT_NE(error.message.find(c.path), std::string::npos) << "the message names the path: " << error.message;
    }
}

TEST_F(LibraryLoaderTest, GoodLibraryLoadsAndItsEntryRuns) {
    LoadResult loaded = loadInterfaceLibrary(TEST_APP_GOOD);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    // A reference into the result, not a copy, so closing through it resets the fields that are
    // checked afterwards.
    InterfaceLibrary& library = *loaded;
    ASSERT_NE(library.handle, nullptr);
    ASSERT_NE(library.main, nullptr);
    // The entry refuses an API of another version: it really is the library's code running.
    EngineApi api{};
    EngineAppCallbacks callbacks{};
    EXPECT_EQ(library.main(&api, 0, nullptr, &callbacks), 1);
    closeInterfaceLibrary(library);
    EXPECT_EQ(library.handle, nullptr);
    closeInterfaceLibrary(library);  // twice is harmless
}

TEST_F(LibraryLoaderTest, NamedEntryMustExist) {
    // The library does export its version function, so the message must name the requested entry
    // and not the version symbol.
    const LoadResult library = loadInterfaceLibrary(TEST_APP_GOOD, "no_such_entry");
    ASSERT_FALSE(library.ok());
    EXPECT_EQ(library.error().kind, LoadFailure::noEntry);
    EXPECT_NE(library.error().message.find("does not export no_such_entry"), std::string::npos)
        << library.error().message;
}

#if defined(_WIN32)
// A library that another program holds open with no sharing (an unzip still writing it) is
// named as held, not as "no valid library": it is one, and loads once the holder lets go.
TEST_F(LibraryLoaderTest, ALibraryHeldOpenWithoutSharingIsReportedAsHeld) {
    // Works on a copy, so that the library the other tests load is not the one being held.
    const fs::path copy = dir / "held.so";
    fs::copy_file(fs::u8path(TEST_APP_GOOD), copy);
    // Share mode 0 denies every other open for as long as this handle exists.
    HANDLE holder = CreateFileW(copy.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const LoadResult held = loadInterfaceLibrary(common::utf8Path(copy));
    // Closed before the checks, so that a failing ASSERT cannot leave the file held and keep
    // TearDown from deleting the folder.
    CloseHandle(holder);
    ASSERT_FALSE(held.ok());
    EXPECT_EQ(held.error().kind, LoadFailure::locked) << held.error().message;
    EXPECT_NE(held.error().message.find("is held open by another program"), std::string::npos) << held.error().message;

    // Same path and same file; only the holder is gone, which shows that the failure came from the
    // sharing alone.
    LoadResult released = loadInterfaceLibrary(common::utf8Path(copy));
    ASSERT_TRUE(released.ok()) << released.error().message;
    // Windows does not delete a library that is still loaded, so it has to be closed before
    // TearDown.
    closeInterfaceLibrary(*released);
}
#endif

}  // namespace
}  // namespace runtime
