/*
 * Runs FileBytes::open on real files, each test writing its own into a scratch folder that is
 * removed afterwards. The tests compare the held bytes with what was written, check that refusals
 * name the path, and try the size limit from both sides. On Windows a further test tries to open a
 * held file for writing, then tries again once the holder is destroyed.
 */
#include "raster/file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "common/utf8_path.h"

namespace raster {
namespace {

// A scratch folder of the test's own, removed afterwards.
class FileBytesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, so tests running at the same time in
        // separate processes do not share files.
        _dir = std::filesystem::temp_directory_path() /
               ("dorvanex_file_bytes_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override {
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    std::string write(const std::string& name, const std::string& content) {
        const std::filesystem::path path = _dir / name;
        // The temporary stream is closed at the end of this statement, so the content is written
        // out before the caller opens the path.
        std::ofstream(path, std::ios::binary) << content;
        return common::utf8Path(path);
    }

    std::filesystem::path _dir;
};

TEST_F(FileBytesTest, HoldsExactlyWhatTheFileHolds) {
    std::string binary = "glyf";
    // The explicit length of 5 keeps the leading zero byte, which would otherwise end the string
    // at once. The line-end bytes would show up a read in text mode.
    binary += std::string("\0\x01\xff\n\r", 5);
    binary += std::string(70000, 'x');  // more than a page, so a mapping spans several
    const struct {
        const char* name;
        std::string content;
    } cases[] = {{"empty.bin", ""}, {"small.bin", "abc"}, {"binary.bin", binary}};
    for (const auto& c : cases) {
        const auto file = FileBytes::open(write(c.name, c.content), 1u << 20);
        ASSERT_TRUE(file.ok()) << c.name << ": " << file.error();
        // Built from pointer and size, so zero bytes do not cut the comparison short.
        const std::string held(reinterpret_cast<const char*>((*file)->bytes().data()), (*file)->bytes().size());
        EXPECT_EQ(held, c.content) << c.name;
    }
}

TEST_F(FileBytesTest, RefusesMissingAndOversizedFilesNamingThem) {
    const std::string tooLong = write("long.bin", std::string(101, 'y'));
    const std::string missing = (_dir / "missing.bin").string();
    const struct {
        std::string path;
        std::uintmax_t maxBytes;
        const char* reason;
    } cases[] = {{missing, 1000, ""}, {tooLong, 100, "too large"}};
    for (const auto& c : cases) {
        const auto file = FileBytes::open(c.path, c.maxBytes);
        ASSERT_FALSE(file.ok()) << c.path;
        EXPECT_NE(file.error().find(c.path), std::string::npos) << file.error();
        EXPECT_NE(file.error().find(c.reason), std::string::npos) << file.error();
    }
    // The same 101 bytes that a limit of 100 refused: only a size above the limit is too large.
    const auto atTheLimit = FileBytes::open(tooLong, 101);
    EXPECT_TRUE(atTheLimit.ok()) << "a file of exactly the limit is accepted: " << atTheLimit.error();
}

#ifdef _WIN32
// The checked bytes of a mapped font must not change under stb_truetype: while held, nobody may
// open the file for writing; afterwards they may again.
TEST_F(FileBytesTest, KeepsWritersOutWhileHeld) {
    const std::string path = write("font.ttf", std::string(5000, 'f'));
    const std::wstring wide = std::filesystem::path(std::u8string(path.begin(), path.end())).wstring();
    auto openForWriting = [&] {
        // Shares both reading and writing, so a sharing violation can come only from what the
        // holder denies, not from this call clashing with the holder's read access.
        HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        // Read before CloseHandle, which may overwrite the last error.
        const DWORD code = GetLastError();
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        return h != INVALID_HANDLE_VALUE ? DWORD{0} : code;
    };
    {
        // Lives only in this block: its destructor releases the file before the second attempt
        // below.
        const auto file = FileBytes::open(path, 1u << 20);
        ASSERT_TRUE(file.ok()) << file.error();
        EXPECT_EQ(openForWriting(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        EXPECT_EQ((*file)->bytes().size(), 5000u);
        EXPECT_EQ((*file)->bytes()[4999], 'f');
    }
    EXPECT_EQ(openForWriting(), DWORD{0});
}
#endif

}  // namespace
}  // namespace raster
