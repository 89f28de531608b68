// Opens the interface library by its full path (never through a search that includes the
// current directory) and finds its two entry functions.
#pragma once

#include <string>

#include "engine_api.h"

namespace runtime {

enum class LoadFailure { none, missing, notALibrary, noEntry, wrongAbiVersion };

struct LoadedLibrary {
    void* handle = nullptr;  // HMODULE or dlopen handle; closed by closeInterfaceLibrary
    EngineAppMainFn main = nullptr;
    LoadFailure failure = LoadFailure::none;
    std::string error;  // what went wrong, with the path
    bool ok() const { return failure == LoadFailure::none; }
};

LoadedLibrary loadInterfaceLibrary(const std::string& fullPath);
void closeInterfaceLibrary(LoadedLibrary& library);

}  // namespace runtime
