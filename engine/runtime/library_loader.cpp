#include "runtime/library_loader.h"

#include <utility>

namespace runtime {

LoadedLibrary loadInterfaceLibrary(const std::string& fullPath) {
    return loadInterfaceLibrary(fullPath, ENGINE_APP_MAIN_SYMBOL);
}

LoadedLibrary loadFailed(LoadFailure failure, std::string error) {
    LoadedLibrary library;
    library.failure = failure;
    library.error = std::move(error);
    return library;
}

LoadedLibrary checkInterfaceEntries(const std::string& what, EngineAppAbiVersionFn abiVersion, EngineAppMainFn main,
                                    const std::string& entrySymbol) {
    if (!abiVersion || !main) {
        return loadFailed(LoadFailure::noEntry,
                          what + " does not export " + (abiVersion ? entrySymbol : std::string(ENGINE_APP_ABI_VERSION_SYMBOL)));
    }
    const std::int32_t version = abiVersion();
    if (version != ENGINE_API_VERSION) {
        return loadFailed(LoadFailure::wrongAbiVersion, what + " was built for engine ABI version " +
                                                            std::to_string(version) + ", this engine has version " +
                                                            std::to_string(ENGINE_API_VERSION));
    }
    LoadedLibrary library;
    library.main = main;
    return library;
}

}  // namespace runtime
