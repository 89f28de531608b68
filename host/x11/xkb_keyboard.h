// The core keyboard as XKB serves it, for what types keys with XTest (the Ctrl+V injection and
// the letters' own keys): the extension set up with the keyboard-mapping changes selected, and
// which keys are locks or pressed now.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"

struct xkb_keymap;

struct XkbKeyboard {
    std::int32_t deviceId = -1;
    std::uint8_t eventBase = 0;  // XKB's first event code
};

// Sets the XKB extension up on `connection` and selects the core keyboard's mapping changes
// (a client that uses XKB hears of them only when it selects them). Fails with the reason when the
// server lacks XKB or names no core keyboard.
common::Result<XkbKeyboard, std::string> setUpXkbKeyboard(xcb_connection_t* connection);

// Whether pressing `keycode` again would toggle a lock (Caps, Num, group locks…): such keys are
// left as they are when held keys are released for a keystroke. `modifierKeys` is the core
// modifier map, `keycodesPerModifier` keys a row.
bool isLockKey(xkb_keymap* keymap, const std::vector<xcb_keycode_t>& modifierKeys, int keycodesPerModifier,
               xcb_keycode_t keycode);

// Whether `keycode` is down in a QueryKeymap reply.
bool isPressed(const xcb_query_keymap_reply_t& keys, xcb_keycode_t keycode);
