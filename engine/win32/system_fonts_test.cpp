#include "win32/system_fonts.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/wide_string.h"

namespace win32 {
namespace {

class FontsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        _folder = std::wstring(temp) + L"dorvanex-fonts-" + std::to_wstring(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(_folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    }
    void TearDown() override {
        for (const std::wstring& file : _files) {
            DeleteFileW(file.c_str());
        }
        RemoveDirectoryW((_folder + L"\\arialbd.ttf").c_str());
        RemoveDirectoryW(_folder.c_str());
    }
    void addFile(const wchar_t* name) {
        const std::wstring path = _folder + L"\\" + name;
        HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
        _files.push_back(path);
    }
    std::string folder() const { return utf8FromWide(_folder); }

    std::wstring _folder;
    std::vector<std::wstring> _files;
};

TEST_F(FontsFolder, FindsTheKnownFacesThatExistWithTheirFamilyAndWeight) {
    addFile(L"cour.ttf");
    addFile(L"courbd.ttf");
    addFile(L"arial.ttf");
    addFile(L"times.ttf");  // not one the keyboard draws with
    // A folder with a font's name is no font.
    ASSERT_TRUE(CreateDirectoryW((_folder + L"\\arialbd.ttf").c_str(), nullptr));

    const std::vector<SystemFontFile> files = systemFontFiles(folder());
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].family, "Courier New");
    EXPECT_EQ(files[0].weight, 400);
    EXPECT_EQ(files[0].path, folder() + "\\cour.ttf");
    EXPECT_EQ(files[1].family, "Courier New");
    EXPECT_EQ(files[1].weight, 700);
    EXPECT_EQ(files[2].family, "Arial");
    EXPECT_EQ(files[2].weight, 400);
}

TEST_F(FontsFolder, AnEmptyOrMissingFolderGivesNoFaces) {
    EXPECT_TRUE(systemFontFiles(folder()).empty());
    EXPECT_TRUE(systemFontFiles(folder() + "\\missing").empty());
    EXPECT_TRUE(systemFontFiles("").empty());
}

TEST(WindowsFontsDirectory, IsTheFontsFolderOfTheWindowsFolder) {
    wchar_t windows[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    EXPECT_EQ(windowsFontsDirectory(), utf8FromWide(windows) + "\\Fonts");
}

}  // namespace
}  // namespace win32
