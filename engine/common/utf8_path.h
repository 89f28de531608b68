// A path as the UTF-8 text that the engine's messages and results carry: std::u8string has its
// own character type, so its bytes are copied into a plain std::string.
#pragma once

#include <filesystem>
#include <string>

namespace common {

inline std::string utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace common
