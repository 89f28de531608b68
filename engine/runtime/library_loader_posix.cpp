// dlopen by absolute path only: a path with a slash is never searched for, so neither the
// current directory nor LD_LIBRARY_PATH can substitute another library.
#include "runtime/library_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace runtime {

// Examines the path before dlopen, which reports its failures only as text, so that a relative
// path, a missing file and a directory each get a distinct error. On success the caller owns the
// handle and gives it back through closeInterfaceLibrary.
LoadResult loadInterfaceLibrary(const std::string& fullPath, const std::string& entrySymbol) {
    const std::string quoted = "interface library '" + fullPath + "'";
    if (fullPath.empty() || fullPath[0] != '/') {
        return loadFailed(LoadFailure::relativePath, quoted + " is not an absolute path");
    }
    struct stat info {};
    if (::stat(fullPath.c_str(), &info) != 0) {
        // Saved at once, because building the message may overwrite errno.
        const int error = errno;
        // ENOTDIR means that a parent in the path is a file, as in /x/app.so/inner.
        if (error == ENOENT || error == ENOTDIR) return loadFailed(LoadFailure::missing, quoted + " does not exist");
        return loadFailed(LoadFailure::missing, quoted + " cannot be read: " + std::strerror(error));
    }
    if (S_ISDIR(info.st_mode)) return loadFailed(LoadFailure::notALibrary, quoted + " is a directory, not a library");
    if (!S_ISREG(info.st_mode)) return loadFailed(LoadFailure::notALibrary, quoted + " is not a regular file");

    ::dlerror();
    // RTLD_NOW makes unresolved symbols fail here and not in a later call; RTLD_LOCAL keeps the
    // library's symbols from serving others loaded afterwards.
    void* handle = ::dlopen(fullPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        return loadFailed(LoadFailure::notALibrary,
                          quoted + " is not a loadable library: " + (why ? why : "unknown error"));
    }
    const auto entry = checkInterfaceEntries(
        quoted, reinterpret_cast<EngineAppAbiVersionFn>(::dlsym(handle, ENGINE_APP_ABI_VERSION_SYMBOL)),
        reinterpret_cast<EngineAppMainFn>(::dlsym(handle, entrySymbol.c_str())), entrySymbol);
    if (!entry.ok()) {
        ::dlclose(handle);
        // The error owns its text, so it outlasts the closed library.
        return common::Unexpected(entry.error());
    }
    return InterfaceLibrary{handle, *entry};
}

void closeInterfaceLibrary(InterfaceLibrary& library) {
    // Clearing the handle afterwards turns a second close into a no-op.
    if (library.handle) ::dlclose(library.handle);
    library.handle = nullptr;
    library.main = nullptr;
}

}  // namespace runtime
