// LoadLibraryExW on the full UTF-16 path, searching only the library's own folder (for its
// dependencies) and System32: never the current directory or PATH.
#include "runtime/library_loader.h"

#include <windows.h>

#include <filesystem>
#include <optional>

#include "win32/wide_string.h"
#include "win32/win32_error.h"

namespace runtime {

LoadResult loadInterfaceLibrary(const std::string& fullPath, const std::string& entrySymbol) {
    const std::string quoted = "interface library '" + fullPath + "'";
    if (fullPath.empty()) return loadFailed(LoadFailure::relativePath, quoted + " is not an absolute path");
    const std::optional<std::wstring> converted = win32::tryWideFromUtf8(fullPath);
    if (!converted) return loadFailed(LoadFailure::missing, quoted + " is not a valid UTF-8 path");
    std::filesystem::path path(*converted);
    if (!path.is_absolute()) return loadFailed(LoadFailure::relativePath, quoted + " is not an absolute path");
    // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR wants a fully qualified path with backslashes.
    const std::wstring wide = path.make_preferred().wstring();
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            return loadFailed(LoadFailure::missing, quoted + " does not exist");
        }
        return loadFailed(LoadFailure::missing, quoted + " cannot be read: " + win32::errorText(code));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return loadFailed(LoadFailure::notALibrary, quoted + " is a directory, not a library");
    }

    // No "cannot find a dependency" dialog box: the failure comes back as an error instead.
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    HMODULE module =
        LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    const DWORD code = module ? 0 : GetLastError();
    SetThreadErrorMode(previousMode, nullptr);
    if (!module) {
        if (code == ERROR_MOD_NOT_FOUND) {
            return loadFailed(LoadFailure::dependencyMissing,
                              quoted + " needs a library that cannot be found: " + win32::errorText(code));
        }
        // Opened by another program with no read sharing (an unzip or a scan in progress).
        if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) {
            return loadFailed(LoadFailure::locked,
                              quoted + " is held open by another program: " + win32::errorText(code));
        }
        // ERROR_BAD_EXE_FORMAT (193) and its kind: the file is there but is no DLL of this machine.
        return loadFailed(LoadFailure::notALibrary, quoted + " is not a loadable library: " + win32::errorText(code));
    }
    const auto entry = checkInterfaceEntries(
        quoted,
        reinterpret_cast<EngineAppAbiVersionFn>(
            reinterpret_cast<void*>(GetProcAddress(module, ENGINE_APP_ABI_VERSION_SYMBOL))),
        reinterpret_cast<EngineAppMainFn>(reinterpret_cast<void*>(GetProcAddress(module, entrySymbol.c_str()))),
        entrySymbol);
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
