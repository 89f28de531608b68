// A spare keycode that the keyboard gave a letter pair of its own, as the display's record of them
// holds it: what the keyboard put there and what the keycode held before. The record (a property
// of the root window, one per user) outlives a keyboard that crashed or lost its connection, so
// the next start knows its own bindings from anyone else's and can give back exactly what was.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "xkb_key.h"

struct KeycodeLoan {
    xcb_keycode_t keycode = 0;
    std::uint32_t lower = 0;  // the pair put there (letterPairKey)
    std::uint32_t upper = 0;
    XkbKey before;  // what the keycode held before the first start that bound it
    bool operator==(const KeycodeLoan&) const = default;

    XkbKey lent() const { return letterPairKey(lower, upper); }
};

// The root window's property that holds this user's record: `_DORVANEX_LETTER_KEYS_<uid>`.
std::string keycodeLoansPropertyName(unsigned userId);

// The record as the property's 32-bit values, and back. Decoding is outside input: anything but a
// well-formed record of this version (keycodes within first..last, each once) gives nothing.
std::vector<std::uint32_t> encodeKeycodeLoans(const std::vector<KeycodeLoan>& loans);
std::optional<std::vector<KeycodeLoan>> decodeKeycodeLoans(std::span<const std::uint32_t> values, xcb_keycode_t first,
                                                           xcb_keycode_t last);
