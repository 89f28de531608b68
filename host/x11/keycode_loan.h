// A spare keycode that the keyboard gave a letter pair of its own: what it put there and what the
// keycode held before, so that giving it back leaves the key exactly as it was.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

#include "xkb_key.h"

struct KeycodeLoan {
    xcb_keycode_t keycode = 0;
    std::uint32_t lower = 0;  // the pair put there (letterPairKey)
    std::uint32_t upper = 0;
    XkbKey before;  // what the keycode held before it was bound
    bool operator==(const KeycodeLoan&) const = default;

    XkbKey lent() const { return letterPairKey(lower, upper); }
};
