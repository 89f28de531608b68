// Reads the resources of the built pelvorin.exe, loaded as a data file (nothing of it runs).
#include <windows.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "pelvorin_version.h"

namespace {

#pragma pack(push, 2)
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

class PelvorinResources : public ::testing::Test {
protected:
    void SetUp() override {
        _module = LoadLibraryExW(PELVORIN_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(_module, nullptr) << "cannot open " << std::string(PELVORIN_EXE, PELVORIN_EXE + wcslen(PELVORIN_EXE))
                                    << " (error " << GetLastError() << ")";
    }
    void TearDown() override {
        if (_module != nullptr) {
            FreeLibrary(_module);
        }
    }
    std::string resourceBytes(LPCWSTR name, LPCWSTR type) const {
        HRSRC found = FindResourceW(_module, name, type);
        if (found == nullptr) {
            return {};
        }
        HGLOBAL loaded = LoadResource(_module, found);
        const auto* data = static_cast<const char*>(LockResource(loaded));
        return data != nullptr ? std::string(data, SizeofResource(_module, found)) : std::string();
    }

    HMODULE _module = nullptr;
};

TEST_F(PelvorinResources, IconGroup101HoldsTheFourSizesAndEachImageLoads) {
    const std::string group = resourceBytes(MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    ASSERT_GE(group.size(), sizeof(IconGroupHeader));
    const auto* header = reinterpret_cast<const IconGroupHeader*>(group.data());
    EXPECT_EQ(header->type, 1);
    ASSERT_EQ(group.size(), sizeof(IconGroupHeader) + header->count * sizeof(IconGroupEntry));
    const auto* entries = reinterpret_cast<const IconGroupEntry*>(group.data() + sizeof(IconGroupHeader));

    std::set<int> sizes;
    for (int i = 0; i < header->count; ++i) {
        const IconGroupEntry& entry = entries[i];
        const int size = entry.width == 0 ? 256 : entry.width;
        sizes.insert(size);
        SCOPED_TRACE("icon of " + std::to_string(size) + " px");
        EXPECT_EQ(entry.width, entry.height);
        EXPECT_EQ(entry.bitCount, 32);

        std::string image = resourceBytes(MAKEINTRESOURCEW(entry.id), RT_ICON);
        ASSERT_EQ(image.size(), entry.bytes);
        HICON icon = CreateIconFromResourceEx(reinterpret_cast<PBYTE>(image.data()), static_cast<DWORD>(image.size()),
                                              TRUE, 0x00030000, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        EXPECT_EQ(bitmap.bmHeight, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 32, 128, 256}));
}

TEST_F(PelvorinResources, TheManifestAsksForPerMonitorV2AsInvokerAndWindows10) {
    const std::string manifest = resourceBytes(MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    for (const char* expected : {"<dpiAwareness", ">PerMonitorV2<", "level=\"asInvoker\"", "uiAccess=\"false\"",
                                 "supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\""}) {
        EXPECT_NE(manifest.find(expected), std::string::npos) << expected;
    }
}

TEST_F(PelvorinResources, TheVersionBlockNamesPelvorinAndTheProjectsVersion) {
    // The label people read is the four numbers with a plus before the build number.
    const std::wstring label = std::to_wstring(PELVORIN_VERSION_MAJOR) + L"." +
                               std::to_wstring(PELVORIN_VERSION_MINOR) + L"." +
                               std::to_wstring(PELVORIN_VERSION_PATCH) + L"+" + std::to_wstring(PELVORIN_VERSION_BUILD);
    EXPECT_EQ(label, std::wstring(L"" PELVORIN_VERSION_LABEL));
    const DWORD versionMS = (PELVORIN_VERSION_MAJOR << 16) | PELVORIN_VERSION_MINOR;
    const DWORD versionLS = (PELVORIN_VERSION_PATCH << 16) | PELVORIN_VERSION_BUILD;

    const DWORD size = GetFileVersionInfoSizeW(PELVORIN_EXE, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(PELVORIN_EXE, 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    EXPECT_EQ(fixed->dwFileVersionMS, versionMS);
    EXPECT_EQ(fixed->dwFileVersionLS, versionLS);
    EXPECT_EQ(fixed->dwProductVersionMS, versionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, versionLS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    const struct {
        const wchar_t* name;
        const wchar_t* value;
    } strings[] = {
        {L"FileDescription", L"pelvorin"},      {L"InternalName", L"pelvorin"},  {L"ProductName", L"pelvorin"},
        {L"OriginalFilename", L"pelvorin.exe"}, {L"FileVersion", label.c_str()}, {L"ProductVersion", label.c_str()},
    };
    for (const auto& expected : strings) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + expected.name;
        wchar_t* value = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            << std::string(path.begin(), path.end());
        EXPECT_STREQ(value, expected.value);
    }
}

}  // namespace
