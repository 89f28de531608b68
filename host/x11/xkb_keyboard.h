// The core keyboard as XKB serves it, for what types keys with XTest (the Ctrl+V injection and
// the letters' own keys): the extension set up with the keyboard-mapping changes selected.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>

#include "common/result.h"

struct XkbKeyboard {
    std::int32_t deviceId = -1;
    std::uint8_t eventBase = 0;  // XKB's first event code
};

// Sets the XKB extension up on `connection` and selects the core keyboard's mapping changes
// (a client that uses XKB hears of them only when it selects them). Fails with the reason when the
// server lacks XKB or names no core keyboard.
common::Result<XkbKeyboard, std::string> setUpXkbKeyboard(xcb_connection_t* connection);
