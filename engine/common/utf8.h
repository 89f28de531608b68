// The one UTF-8 decoder: the check of bytes from outside that channels, the accessibility tree,
// window titles and program arguments apply where text enters, the decoding of the display
// list's text for layout, and the letter of a paste request all read UTF-8 through it. Header
// only.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace common {

inline constexpr char32_t replacementCharacter = 0xFFFD;

// One step through UTF-8 text: the code point of the sequence that starts at a byte, or, when
// that sequence is ill-formed, the length of its maximal ill-formed subsequence (at least one
// byte), which Unicode replaces by one U+FFFD.
struct Utf8Step {
    bool wellFormed = false;
    char32_t codePoint = 0;  // when wellFormed
    std::size_t length = 0;  // bytes taken
};

// The step at `at` (< text.size()). Refused: a stray continuation byte, a truncated or overlong
// sequence, a surrogate, a value above U+10FFFF.
constexpr Utf8Step decodeUtf8Step(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {true, lead, 1};
    std::size_t continuations = 0;
    char32_t codePoint = 0;
    // The second byte's range narrows after E0, ED, F0 and F4: that refuses overlong forms,
    // surrogates and values past U+10FFFF at the earliest byte.
    unsigned char lowest = 0x80, highest = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) lowest = 0xA0;
        if (lead == 0xED) highest = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        codePoint = lead & 0x07;
        if (lead == 0xF0) lowest = 0x90;
        if (lead == 0xF4) highest = 0x8F;
    } else {
        return {false, 0, 1};
    }
    for (std::size_t k = 1; k <= continuations; ++k) {
        // A failure stops at the offending byte, which starts the next step.
        if (at + k >= text.size()) return {false, 0, k};
        const auto byte = static_cast<unsigned char>(text[at + k]);
        if (byte < (k == 1 ? lowest : 0x80) || byte > (k == 1 ? highest : 0xBF)) return {false, 0, k};
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    return {true, codePoint, continuations + 1};
}

// The offset of the first byte that starts an ill-formed sequence, or the text's size when it
// is all well-formed.
constexpr std::size_t firstInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const Utf8Step step = decodeUtf8Step(text, i);
        if (!step.wellFormed) return i;
        i += step.length;
    }
    return text.size();
}

constexpr bool isValidUtf8(std::string_view text) { return firstInvalidUtf8(text) == text.size(); }

// Appends the code points of `length` bytes at `utf8` (nothing when it is null) to `out`, each
// maximal ill-formed subsequence as one U+FFFD, as Unicode recommends. Returns the number of
// replacements made.
inline std::size_t decodeUtf8(const char* utf8, std::size_t length, std::vector<char32_t>& out) {
    if (utf8 == nullptr) return 0;
    const std::string_view text(utf8, length);
    std::size_t replacements = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Step step = decodeUtf8Step(text, i);
        out.push_back(step.wellFormed ? step.codePoint : replacementCharacter);
        if (!step.wellFormed) ++replacements;
        i += step.length;
    }
    return replacements;
}

}  // namespace common
