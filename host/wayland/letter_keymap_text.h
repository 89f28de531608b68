// The keymap that the keyboard's virtual keyboard uploads: the seat's own keymap with the
// letters' pairs (keyboardLetterPairs) on spare keycodes of at most 255, small letter on the
// first level and capital on the second, as on X11. Keycodes above 255 are lost in Xwayland's
// clients, whose core protocol has 8-bit keycodes; the rest of the seat's keys stay as they are,
// so a key of the layout typed through this keyboard means what it means on the seat's own.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"
#include "keyboard_letter_pairs.h"

// The highest keycode an X11 client of Xwayland can receive.
inline constexpr xkb_keycode_t highestX11Keycode = 255;

struct LetterKeymap {
    std::string text;  // XKB text, as xkbcommon writes it
    // The XKB keycode of each pair of keyboardLetterPairs.
    std::array<xkb_keycode_t, keyboardLetterPairs.size()> keycodes{};
    // The Shift modifier's mask in this keymap.
    xkb_mod_mask_t shiftMask = 0;
};

// The keymap the seat has without a keyboard of its own: xkbcommon's "us" layout.
common::Result<std::string, std::string> defaultSeatKeymap(xkb_context* context);

// `seatKeymap` (XKB text) with the letters added on its spare keycodes <= 255: keycodes within
// its range that no layout gives a symbol. A keymap that holds every pair already on such keys
// (our own, seen back from the seat) comes back as it is. Fails with the reason when the text is
// no keymap or has fewer spare keycodes than pairs.
common::Result<LetterKeymap, std::string> withKeyboardLetters(xkb_context* context, const std::string& seatKeymap);

// Where `keymap` gives every pair on one key <= 255, small on level 1 and capital on level 2.
std::optional<std::array<xkb_keycode_t, keyboardLetterPairs.size()>> keyboardLetterKeys(xkb_keymap* keymap);

// Whether the keymap `text` gives every pair on one key <= 255 (false for no keymap).
bool holdsKeyboardLetters(xkb_context* context, const std::string& text);
