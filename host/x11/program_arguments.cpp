#include "program_arguments.h"

#include <cstring>

#include "raster/utf8_decoder.h"

std::vector<std::string> programArguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        const std::size_t length = std::strlen(argv[i]);
        std::vector<char32_t> decoded;
        arguments.emplace_back(raster::decodeUtf8(argv[i], length, decoded) == 0 ? std::string(argv[i], length)
                                                                                 : std::string());
    }
    return arguments;
}
