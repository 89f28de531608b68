/*
 * Holds the part of loading that does not depend on the platform. A platform loader opens the
 * file, looks up both symbols and passes them to checkInterfaceEntries, with null for one it did
 * not find.
 */
#include "runtime/library_loader.h"

#include <utility>

namespace runtime {

LoadResult loadInterfaceLibrary(const std::string& fullPath) {
    return loadInterfaceLibrary(fullPath, ENGINE_APP_MAIN_SYMBOL);
}

common::Unexpected<LoadError> loadFailed(LoadFailure kind, std::string message) {
    return common::Unexpected(LoadError{kind, std::move(message)});
}

common::Result<EngineAppMainFn, LoadError> checkInterfaceEntries(const std::string& what,
                                                                 EngineAppAbiVersionFn abiVersion, EngineAppMainFn main,
                                                                 const std::string& entrySymbol) {
    // If both are missing, the message names the version symbol.
    if (!abiVersion || !main) {
        return loadFailed(
            LoadFailure::noEntry,
            what + " does not export " + (abiVersion ? entrySymbol : std::string(ENGINE_APP_ABI_VERSION_SYMBOL)));
    }
    // The version is asked before `main` is handed out, since only equal versions agree on the
    // layout of the EngineApi that `main` receives.
    const std::int32_t version = abiVersion();
    if (version != ENGINE_API_VERSION) {
        return loadFailed(LoadFailure::wrongAbiVersion, what + " was built for engine ABI version " +
                                                            std::to_string(version) + ", this engine has version " +
                                                            std::to_string(ENGINE_API_VERSION));
    }
    return main;
}

}  // namespace runtime
