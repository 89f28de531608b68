#include "posix/executable_directory.h"

#include <unistd.h>

#include <vector>

namespace posix {

std::string executableDirectory() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < buffer.size()) {
            const std::string path(buffer.data(), static_cast<std::size_t>(length));
            const std::size_t separator = path.find_last_of('/');
            if (separator == std::string::npos) return {};
            return separator == 0 ? "/" : path.substr(0, separator);
        }
        if (buffer.size() >= 65536) return {};
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace posix
