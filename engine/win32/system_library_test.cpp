// Looking up a function of a Windows library: only System32's copy counts.
#include "win32/system_library.h"

#include <gtest/gtest.h>

#include <string>

#include "engine_api.h"

namespace win32 {
namespace {

std::wstring lowered(std::wstring text) {
    CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// The folder of the file that holds `address`, in lower case.
std::wstring folderOf(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<const wchar_t*>(address), &module)) {
        return L"";
    }
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring file(path, length);
    return lowered(file.substr(0, file.find_last_of(L"\\/")));
}

std::wstring systemFolder() {
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    return lowered(std::wstring(path, length));
}

TEST(SystemLibraryTest, FindsWhatSystem32HasAndNothingElse) {
    struct Case {
        const wchar_t* library;
        const char* function;
        bool found;
    };
    const Case cases[] = {
        {L"dwmapi.dll", "DwmSetWindowAttribute", true},  // a library the process has not loaded yet
        {L"Shcore.dll", "GetDpiForMonitor", true},
        {L"dwmapi.dll", "NoSuchFunction", false},
        {L"dorvanex-no-such-library.dll", "DwmSetWindowAttribute", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function));
        const FARPROC address = systemLibraryFunction(c.library, c.function);
        EXPECT_EQ(address != nullptr, c.found);
        if (address != nullptr) {
            EXPECT_EQ(folderOf(reinterpret_cast<const void*>(address)), systemFolder());
        }
    }
}

// A library beside the executable (where a plain LoadLibraryW looks first) is never taken.
TEST(SystemLibraryTest, IgnoresALibraryBesideTheProgram) {
    wchar_t exe[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    ASSERT_GT(length, 0u);
    std::wstring folder(exe, length);
    folder = folder.substr(0, folder.find_last_of(L"\\/"));
    const std::wstring name = L"dorvanex-beside-" + std::to_wstring(GetCurrentProcessId()) + L".dll";
    const std::wstring beside = folder + L"\\" + name;
    ASSERT_TRUE(CopyFileW(TEST_APP_LIBRARY, beside.c_str(), FALSE)) << GetLastError();

    // Asked first: once any copy is loaded, a load by the same name would find that one.
    EXPECT_EQ(systemLibraryFunction(name.c_str(), ENGINE_APP_ABI_VERSION_SYMBOL), nullptr);
    // The control: the default search does find the copy, so the lookup above had it in reach.
    HMODULE planted = LoadLibraryExW(name.c_str(), nullptr, 0);
    EXPECT_NE(planted, nullptr);
    if (planted != nullptr) {
        EXPECT_NE(GetProcAddress(planted, ENGINE_APP_ABI_VERSION_SYMBOL), nullptr);
        FreeLibrary(planted);
    }
    DeleteFileW(beside.c_str());
}

}  // namespace
}  // namespace win32
