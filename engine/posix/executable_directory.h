// The folder of the running program, where its data/ folder lies.
#pragma once

#include <string>

namespace posix {

// UTF-8 (as the file system holds it); empty when /proc/self/exe cannot be read.
std::string executableDirectory();

}  // namespace posix
