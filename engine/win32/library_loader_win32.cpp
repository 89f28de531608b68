// LoadLibraryExW on the full UTF-16 path, searching only the library's own folder (for its
// dependencies) and System32: never the current directory or PATH.
#include "runtime/library_loader.h"

#include <windows.h>

#include <filesystem>

namespace runtime {

namespace {

bool toWide(const std::string& utf8, std::wstring& out) {
    if (utf8.empty()) return false;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) return false;
    out.assign(static_cast<std::size_t>(n), L'\0');
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), out.data(), n) == n;
}

std::string describe(DWORD code) {
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = "error " + std::to_string(code);
    if (n && text) {
        std::string s(text, n);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
        message += " (" + s + ")";
    }
    if (text) LocalFree(text);
    return message;
}

}  // namespace

LoadResult loadInterfaceLibrary(const std::string& fullPath, const std::string& entrySymbol) {
    const std::string quoted = "interface library '" + fullPath + "'";
    if (fullPath.empty()) return loadFailed(LoadFailure::relativePath, quoted + " is not an absolute path");
    std::wstring wide;
    if (!toWide(fullPath, wide)) return loadFailed(LoadFailure::missing, quoted + " is not a valid UTF-8 path");
    std::filesystem::path path(wide);
    if (!path.is_absolute()) return loadFailed(LoadFailure::relativePath, quoted + " is not an absolute path");
    // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR wants a fully qualified path with backslashes.
    wide = path.make_preferred().wstring();
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            return loadFailed(LoadFailure::missing, quoted + " does not exist");
        }
        return loadFailed(LoadFailure::missing, quoted + " cannot be read: " + describe(code));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return loadFailed(LoadFailure::notALibrary, quoted + " is a directory, not a library");
    }

    // No "cannot find a dependency" dialog box: the failure comes back as an error instead.
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    HMODULE module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    const DWORD code = module ? 0 : GetLastError();
    SetThreadErrorMode(previousMode, nullptr);
    if (!module) {
        if (code == ERROR_MOD_NOT_FOUND) {
            return loadFailed(LoadFailure::dependencyMissing, quoted + " needs a library that cannot be found: " + describe(code));
        }
        // ERROR_BAD_EXE_FORMAT (193) and its kind: the file is there but is no DLL of this machine.
        return loadFailed(LoadFailure::notALibrary, quoted + " is not a loadable library: " + describe(code));
    }
    const auto entry = checkInterfaceEntries(
        quoted,
        reinterpret_cast<EngineAppAbiVersionFn>(reinterpret_cast<void*>(GetProcAddress(module, ENGINE_APP_ABI_VERSION_SYMBOL))),
        reinterpret_cast<EngineAppMainFn>(reinterpret_cast<void*>(GetProcAddress(module, entrySymbol.c_str()))), entrySymbol);
    if (!entry.ok()) {
        FreeLibrary(module);
        return common::Unexpected(entry.error());
    }
    return InterfaceLibrary{module, *entry};
}

void closeInterfaceLibrary(InterfaceLibrary& library) {
    if (library.handle) FreeLibrary(static_cast<HMODULE>(library.handle));
    library.handle = nullptr;
    library.main = nullptr;
}

}  // namespace runtime
