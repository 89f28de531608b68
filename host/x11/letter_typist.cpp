#include "letter_typist.h"

#include "x11/xcb_reply.h"
#include "xkb_keyboard.h"

// xkb.h names a field `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int shiftRow = 0;
constexpr int modifierRows = 8;
// How far up from the focused window its WM_CLASS is looked for (a toolkit's child windows).
constexpr int ancestorLimit = 8;

bool endsWithExe(std::string_view name) {
    constexpr std::string_view exe = ".exe";
    if (name.size() <= exe.size()) return false;
    const std::string_view tail = name.substr(name.size() - exe.size());
    return std::equal(tail.begin(), tail.end(), exe.begin(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

}  // namespace

PasteKeystroke choosePasteKeystroke(bool letterHasKey, std::string_view focusWindowClass) {
    if (!letterHasKey) return PasteKeystroke::ctrlV;
    const std::size_t split = focusWindowClass.find('\0');
    const std::string_view instance = focusWindowClass.substr(0, split);
    const std::string_view className = split == std::string_view::npos ? std::string_view() : focusWindowClass.substr(split + 1);
    if (endsWithExe(instance) || endsWithExe(className)) return PasteKeystroke::ctrlV;
    return PasteKeystroke::letterKey;
}

std::string windowClass(xcb_connection_t* connection, xcb_window_t window) {
    if (window == XCB_WINDOW_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT) return {};
    for (int depth = 0; depth < ancestorLimit && window != XCB_WINDOW_NONE; ++depth) {
        xcb_get_property_cookie_t classCookie =
            xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
        xcb_query_tree_cookie_t treeCookie = xcb_query_tree(connection, window);
        x11::Reply<xcb_get_property_reply_t> wmClass(xcb_get_property_reply(connection, classCookie, nullptr));
        x11::Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, treeCookie, nullptr));
        if (wmClass && wmClass->format == 8 && xcb_get_property_value_length(wmClass.get()) > 0) {
            std::string text(static_cast<const char*>(xcb_get_property_value(wmClass.get())),
                             static_cast<std::size_t>(xcb_get_property_value_length(wmClass.get())));
            while (!text.empty() && text.back() == '\0') text.pop_back();
            return text;
        }
        if (!tree || tree->parent == tree->root) break;
        window = tree->parent;
    }
    return {};
}

void LetterTypist::settle() {
    const xcb_keycode_t keycode = _keymap.silentKeycode();
    if (keycode == 0) return;
    xcb_test_fake_input(_connection, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_test_fake_input(_connection, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_flush(_connection);
}

bool LetterTypist::type(char32_t letter) {
    _keymap.refresh();
    const std::optional<LetterKey> key = _keymap.find(letter);
    if (!key || _keymap.keymap() == nullptr) return false;

    // The focus, the keys held, the lock state and the key's symbols, in one round trip.
    xcb_get_input_focus_cookie_t focusCookie = xcb_get_input_focus(_connection);
    xcb_query_keymap_cookie_t keysCookie = xcb_query_keymap(_connection);
    xcb_xkb_get_state_cookie_t stateCookie =
        xcb_xkb_get_state(_connection, static_cast<xcb_xkb_device_spec_t>(_keymap.deviceId()));
    xcb_get_keyboard_mapping_cookie_t mappingCookie = xcb_get_keyboard_mapping(_connection, key->keycode, 1);
    x11::Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(_connection, focusCookie, nullptr));
    x11::Reply<xcb_query_keymap_reply_t> keys(xcb_query_keymap_reply(_connection, keysCookie, nullptr));
    x11::Reply<xcb_xkb_get_state_reply_t> state(xcb_xkb_get_state_reply(_connection, stateCookie, nullptr));
    x11::Reply<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(_connection, mappingCookie, nullptr));
    if (!focus || !keys || !state || !mapping) return false;
    if (focus->focus != _classWindow || _classWindow == XCB_WINDOW_NONE) {
        _classWindow = focus->focus;
        _class = windowClass(_connection, focus->focus);
    }
    if (choosePasteKeystroke(true, _class) != PasteKeystroke::letterKey) return false;
    // A layout loaded since the map was read may have given the keycode to a key of its own.
    if (mapping->keysyms_per_keycode <= key->level ||
        xcb_get_keyboard_mapping_keysyms(mapping.get())[key->level] != key->keysym) {
        return false;
    }

    // With the held modifiers released only the locks stay: Shift is pressed when the key
    // would give the other letter of its pair without it (Caps Lock on, for one).
    xkb_state* xkb = xkb_state_new(_keymap.keymap());
    if (xkb == nullptr) return false;
    const xkb_mod_index_t shiftIndex = xkb_keymap_mod_get_index(_keymap.keymap(), XKB_MOD_NAME_SHIFT);
    const xkb_mod_mask_t shiftMask = shiftIndex == XKB_MOD_INVALID ? 0 : (1u << shiftIndex);
    bool needShift = false;
    bool reachable = false;
    for (const bool shift : {false, true}) {
        xkb_state_update_mask(xkb, shift ? shiftMask : 0, 0, state->lockedMods, static_cast<xkb_layout_index_t>(state->baseGroup),
                              static_cast<xkb_layout_index_t>(state->latchedGroup),
                              static_cast<xkb_layout_index_t>(state->lockedGroup));
        if (xkb_state_key_get_one_sym(xkb, key->keycode) == key->keysym) {
            needShift = shift;
            reachable = true;
            break;
        }
    }
    xkb_state_unref(xkb);
    if (!reachable) return false;

    const int perModifier = _keymap.keycodesPerModifier();
    const std::vector<xcb_keycode_t>& modifierKeys = _keymap.modifierKeys();
    xcb_keycode_t shiftKey = 0;
    for (int i = 0; i < perModifier && needShift; ++i) {
        const xcb_keycode_t keycode = modifierKeys[shiftRow * perModifier + i];
        if (keycode == 0 || isLockKey(_keymap.keymap(), modifierKeys, perModifier, keycode)) continue;
        const xkb_keysym_t* syms = nullptr;
        const bool left = xkb_keymap_key_get_syms_by_level(_keymap.keymap(), keycode, 0, 0, &syms) > 0 &&
                          syms[0] == XKB_KEY_Shift_L;
        if (shiftKey == 0 || left) shiftKey = keycode;
    }
    if (needShift && shiftKey == 0) return false;

    std::vector<xcb_keycode_t> held;
    for (int row = 0; row < modifierRows; ++row) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = modifierKeys[row * perModifier + i];
            if (keycode != 0 && isPressed(*keys, keycode) &&
                !isLockKey(_keymap.keymap(), modifierKeys, perModifier, keycode) &&
                std::find(held.begin(), held.end(), keycode) == held.end()) {
                held.push_back(keycode);
            }
        }
    }
    const auto fake = [this](std::uint8_t type, xcb_keycode_t keycode) {
        xcb_test_fake_input(_connection, type, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    };
    for (xcb_keycode_t keycode : held) fake(XCB_KEY_RELEASE, keycode);
    if (needShift) fake(XCB_KEY_PRESS, shiftKey);
    fake(XCB_KEY_PRESS, key->keycode);
    fake(XCB_KEY_RELEASE, key->keycode);
    if (needShift) fake(XCB_KEY_RELEASE, shiftKey);
    // The user still holds them: the server's state matches the keyboard again.
    for (xcb_keycode_t keycode : held) fake(XCB_KEY_PRESS, keycode);
    xcb_flush(_connection);
    _last = *key;
    _lastShift = needShift;
    return true;
}
