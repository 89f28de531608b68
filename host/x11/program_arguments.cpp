/*
 * Copies argv from index 1, blanking malformed arguments rather than dropping them, so that the
 * later ones keep their positions.
 */
#include "program_arguments.h"

#include "common/utf8.h"

std::vector<std::string> programArguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        const std::string argument(argv[i]);
        arguments.emplace_back(common::isValidUtf8(argument) ? argument : std::string());
    }
    return arguments;
}
