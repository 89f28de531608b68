// Where the engine finds what it runs: paths relative to the executable's directory, and the
// entry-point arguments handed to the interface.
#pragma once

#include <string>
#include <vector>

namespace runtime {

struct Project {
    std::string assetsPath = "data/assets";            // fonts and other assets
    std::string unicodeDataPath = "data/unicode.dat";  // Unicode data file
    std::string libraryPath = "data/app.so";           // the interface library
    std::string entrypoint;                            // empty: the library's default entry
    std::vector<std::string> arguments;                // UTF-8
};

}  // namespace runtime
