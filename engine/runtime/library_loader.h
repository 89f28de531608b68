// Opens the interface library by its full path (never through a search that includes the
// current directory) and finds its two entry functions.
#pragma once

#include <string>

#include "common/result.h"
#include "engine_api.h"

namespace runtime {

// relativePath: the path given was not absolute, so it was not even tried.
// dependencyMissing: the file is a library, but one it needs cannot be found.
// locked: another process holds the file open without sharing it, so it cannot be read now.
enum class LoadFailure { missing, dependencyMissing, locked, notALibrary, noEntry, wrongAbiVersion, relativePath };

struct LoadError {
    LoadFailure kind = LoadFailure::missing;
    std::string message;  // what went wrong, with the path
};

// A library that loaded and passed the entry checks.
struct InterfaceLibrary {
    void* handle = nullptr;  // HMODULE or dlopen handle; closed by closeInterfaceLibrary
    EngineAppMainFn main = nullptr;
};

using LoadResult = common::Result<InterfaceLibrary, LoadError>;

// `fullPath` is UTF-8. The library's ABI version must equal ENGINE_API_VERSION.
LoadResult loadInterfaceLibrary(const std::string& fullPath);
// The same with a named entry function instead of ENGINE_APP_MAIN_SYMBOL.
LoadResult loadInterfaceLibrary(const std::string& fullPath, const std::string& entrySymbol);
void closeInterfaceLibrary(InterfaceLibrary& library);

// Shared by the platform loaders and the engine's linked interface.
common::Unexpected<LoadError> loadFailed(LoadFailure kind, std::string message);
// Checks the entry functions found in `what` (e.g. "interface library '/x/app.so'"): both present,
// and the library built for ENGINE_API_VERSION. Yields the entry; on failure the caller closes
// what it opened.
common::Result<EngineAppMainFn, LoadError> checkInterfaceEntries(const std::string& what,
                                                                 EngineAppAbiVersionFn abiVersion, EngineAppMainFn main,
                                                                 const std::string& entrySymbol);

}  // namespace runtime
