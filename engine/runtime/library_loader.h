// Opens the interface library by its full path (never through a search that includes the
// current directory) and finds its two entry functions.
#pragma once

#include <string>

#include "engine_api.h"

namespace runtime {

// relativePath: the path given was not absolute, so it was not even tried.
// dependencyMissing: the file is a library, but one it needs cannot be found.
enum class LoadFailure { none, missing, dependencyMissing, notALibrary, noEntry, wrongAbiVersion, relativePath };

struct LoadedLibrary {
    void* handle = nullptr;  // HMODULE or dlopen handle; closed by closeInterfaceLibrary
    EngineAppMainFn main = nullptr;
    LoadFailure failure = LoadFailure::none;
    std::string error;  // what went wrong, with the path
    bool ok() const { return failure == LoadFailure::none; }
};

// `fullPath` is UTF-8. The library's ABI version must equal ENGINE_API_VERSION.
LoadedLibrary loadInterfaceLibrary(const std::string& fullPath);
// The same with a named entry function instead of ENGINE_APP_MAIN_SYMBOL.
LoadedLibrary loadInterfaceLibrary(const std::string& fullPath, const std::string& entrySymbol);
void closeInterfaceLibrary(LoadedLibrary& library);

// Shared by the platform loaders and the engine's linked interface.
LoadedLibrary loadFailed(LoadFailure failure, std::string error);
// Checks the entry functions found in `what` (e.g. "interface library '/x/app.so'"): both present,
// and the library built for ENGINE_API_VERSION. On success `main` is set and `handle` left to the
// caller; on failure the caller closes what it opened.
LoadedLibrary checkInterfaceEntries(const std::string& what, EngineAppAbiVersionFn abiVersion, EngineAppMainFn main,
                                    const std::string& entrySymbol);

}  // namespace runtime
