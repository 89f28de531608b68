// dlopen by absolute path only: a path with a slash is never searched for, so neither the
// current directory nor LD_LIBRARY_PATH can substitute another library.
#include "runtime/library_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace runtime {

namespace {

LoadedLibrary failed(LoadFailure failure, std::string error) {
    LoadedLibrary library;
    library.failure = failure;
    library.error = std::move(error);
    return library;
}

}  // namespace

LoadedLibrary loadInterfaceLibrary(const std::string& fullPath) {
    return loadInterfaceLibrary(fullPath, ENGINE_APP_MAIN_SYMBOL);
}

LoadedLibrary loadInterfaceLibrary(const std::string& fullPath, const std::string& entrySymbol) {
    const std::string quoted = "interface library '" + fullPath + "'";
    if (fullPath.empty() || fullPath[0] != '/') {
        return failed(LoadFailure::relativePath, quoted + " is not an absolute path");
    }
    struct stat info {};
    if (::stat(fullPath.c_str(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return failed(LoadFailure::missing, quoted + " does not exist");
        return failed(LoadFailure::missing, quoted + " cannot be read: " + std::strerror(error));
    }
    if (S_ISDIR(info.st_mode)) return failed(LoadFailure::notALibrary, quoted + " is a directory, not a library");
    if (!S_ISREG(info.st_mode)) return failed(LoadFailure::notALibrary, quoted + " is not a regular file");

    ::dlerror();
    void* handle = ::dlopen(fullPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        return failed(LoadFailure::notALibrary, quoted + " is not a loadable library: " + (why ? why : "unknown error"));
    }
    void* abiSymbol = ::dlsym(handle, ENGINE_APP_ABI_VERSION_SYMBOL);
    void* mainSymbol = ::dlsym(handle, entrySymbol.c_str());
    if (!abiSymbol || !mainSymbol) {
        ::dlclose(handle);
        return failed(LoadFailure::noEntry, quoted + " does not export " +
                                                (abiSymbol ? entrySymbol : std::string(ENGINE_APP_ABI_VERSION_SYMBOL)));
    }
    const auto abiVersion = reinterpret_cast<EngineAppAbiVersionFn>(abiSymbol);
    const std::int32_t version = abiVersion();
    if (version != ENGINE_API_VERSION) {
        ::dlclose(handle);
        return failed(LoadFailure::wrongAbiVersion, quoted + " was built for engine ABI version " +
                                                        std::to_string(version) + ", this engine has version " +
                                                        std::to_string(ENGINE_API_VERSION));
    }
    LoadedLibrary library;
    library.handle = handle;
    library.main = reinterpret_cast<EngineAppMainFn>(mainSymbol);
    return library;
}

void closeInterfaceLibrary(LoadedLibrary& library) {
    if (library.handle) ::dlclose(library.handle);
    library.handle = nullptr;
    library.main = nullptr;
}

}  // namespace runtime
