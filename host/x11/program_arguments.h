// The entry-point arguments handed to the interface: the program's arguments without its own
// path, each kept only when it is UTF-8, as the Windows host keeps only convertible ones.
#pragma once

#include <string>
#include <vector>

// An argument that is not well-formed UTF-8 becomes an empty string.
std::vector<std::string> programArguments(int argc, const char* const* argv);
