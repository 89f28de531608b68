// Decodes UTF-8 text from outside (the display list, measure requests) into code points.
#pragma once

#include <cstddef>
#include <vector>

namespace raster {

inline constexpr char32_t replacementCharacter = 0xFFFD;

// Appends the code points of `utf8` to `out`. Each maximal ill-formed subsequence (a stray
// continuation byte, a truncated or overlong sequence, a surrogate, a value above U+10FFFF)
// becomes one U+FFFD, as Unicode recommends. Returns the number of replacements made.
std::size_t decodeUtf8(const char* utf8, std::size_t length, std::vector<char32_t>& out);

}  // namespace raster
