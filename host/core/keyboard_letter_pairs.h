// The keyboard's 24 letters as 12 case pairs, the same on every Linux backend: one keycode
// carries both letters of a pair, small on the first level and capital on the second, since a
// layout rarely has 24 keycodes to spare (Xvfb's evdev map has 19, us/pc105 17 at most 255).
#pragma once

#include <array>

struct LetterPair {
    char32_t lower;
    char32_t upper;
};
// Two pairs a line, which clang-format would split one to a line.
// clang-format off
inline constexpr std::array<LetterPair, 12> keyboardLetterPairs{{
    {U'\u0253', U'\u0181'}, {U'\u0257', U'\u018A'},  // ɓ Ɓ, ɗ Ɗ
    {U'\u00E0', U'\u00C0'}, {U'\u00F1', U'\u00D1'},  // à À, ñ Ñ
    {U'\u014B', U'\u014A'}, {U'\u00E3', U'\u00C3'},  // ŋ Ŋ, ã Ã
    {U'\u01B4', U'\u01B3'}, {U'\u00E9', U'\u00C9'},  // ƴ Ƴ, é É
    {U'\u00EB', U'\u00CB'}, {U'\u00F3', U'\u00D3'},  // ë Ë, ó Ó
    {U'\u015D', U'\u015C'}, {U'\u0167', U'\u0166'},  // ŝ Ŝ, ŧ Ŧ
}};
// clang-format on

// Whether `letter` is one of keyboardLetterPairs.
constexpr bool isKeyboardLetter(char32_t letter) {
    for (const LetterPair& pair : keyboardLetterPairs) {
        if (pair.lower == letter || pair.upper == letter) return true;
    }
    return false;
}
