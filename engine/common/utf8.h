// Whether bytes from outside are well-formed UTF-8: the one check that channels, the
// accessibility tree, window titles and program arguments apply where text enters. Header only.
#pragma once

#include <cstddef>
#include <string_view>

namespace common {

// The offset of the first byte that starts an ill-formed sequence (a stray continuation byte,
// a truncated or overlong sequence, a surrogate, a value above U+10FFFF), or the text's size
// when it is all well-formed.
constexpr std::size_t firstInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t continuations = 0;
        // The second byte's range narrows after E0, ED, F0 and F4: that refuses overlong forms,
        // surrogates and values past U+10FFFF at the earliest byte.
        unsigned char lowest = 0x80, highest = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuations = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuations = 2;
            if (lead == 0xE0) lowest = 0xA0;
            if (lead == 0xED) highest = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuations = 3;
            if (lead == 0xF0) lowest = 0x90;
            if (lead == 0xF4) highest = 0x8F;
        } else {
            return i;
        }
        if (text.size() - i <= continuations) return i;
        for (std::size_t k = 1; k <= continuations; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (byte < (k == 1 ? lowest : 0x80) || byte > (k == 1 ? highest : 0xBF)) return i;
        }
        i += continuations + 1;
    }
    return text.size();
}

constexpr bool isValidUtf8(std::string_view text) { return firstInvalidUtf8(text) == text.size(); }

}  // namespace common
