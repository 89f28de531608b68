#include "letter_typist.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <vector>

#include "x11/xcb_reply.h"
#include "xcb_xkb.h"

namespace {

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

PasteKeystroke choosePasteKeystroke(bool letterCanHaveKey, std::string_view focusWindowClass) {
    const std::size_t split = focusWindowClass.find('\0');
    const std::string_view instance = focusWindowClass.substr(0, split);
    const std::string_view className = split == std::string_view::npos ? std::string_view()
                                                                       : focusWindowClass.substr(split + 1);
    if (endsWithExe(instance) || endsWithExe(className)) return PasteKeystroke::ctrlV;
    return letterCanHaveKey ? PasteKeystroke::letterKey : PasteKeystroke::none;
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
    const std::vector<xcb_keycode_t> spare = _keymap.spareKeycodes();
    if (spare.empty()) return;
    _keymap.tapKey(spare.front());
    xcb_flush(_keymap.connection());
}

std::optional<LetterKey> LetterTypist::layoutKey(char32_t letter, std::uint32_t group, std::uint8_t lockedMods) const {
    xkb_keymap* keymap = _keymap.keymap();
    xkb_state* xkb = xkb_state_new(keymap);
    if (xkb == nullptr) return std::nullopt;
    const xkb_mod_index_t shiftIndex = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    const xkb_mod_mask_t shiftMask = shiftIndex == XKB_MOD_INVALID ? 0 : (1u << shiftIndex);
    const std::uint32_t keysym = letterKeysym(letter);
    std::optional<LetterKey> found;
    const xcb_setup_t* setup = xcb_get_setup(_keymap.connection());
    for (const bool shift : {false, true}) {
        xkb_state_update_mask(xkb, shift ? shiftMask : 0, 0, lockedMods, 0, 0, group);
        for (xkb_keycode_t keycode = setup->min_keycode; keycode <= setup->max_keycode && !found; ++keycode) {
            if (xkb_state_key_get_one_sym(xkb, keycode) == keysym) {
                found = LetterKey{static_cast<xcb_keycode_t>(keycode), shift ? 1u : 0u, keysym};
            }
        }
        if (found) break;
    }
    xkb_state_unref(xkb);
    return found;
}

LetterTypist::Typed LetterTypist::type(char32_t letter) {
    _letters.refresh();
    const std::optional<LetterKey> key = _letters.find(letter);
    if (!isKeyboardLetter(letter)) return Typed::ctrlV;
    return type(letter, key, PasteSnapshot::read(_keymap.connection(), _keymap.deviceId()));
}

LetterTypist::Typed LetterTypist::type(char32_t letter, std::optional<LetterKey> key, const PasteSnapshot& snapshot) {
    if (!isKeyboardLetter(letter)) return Typed::ctrlV;
    if (!snapshot.keys || !snapshot.state) return Typed::ctrlV;
    const xcb_xkb_get_state_reply_t& state = *snapshot.state;
    if (snapshot.focus != _classWindow || _classWindow == XCB_WINDOW_NONE) {
        _classWindow = snapshot.focus;
        _class = windowClass(_keymap.connection(), snapshot.focus);
    }
    if (choosePasteKeystroke(true, _class) != PasteKeystroke::letterKey) return Typed::ctrlV;
    // From the look at the key's symbols to its press nobody else changes the keymap: a layout
    // loaded in between would leave the keycode without symbols, and the letter would be lost.
    ServerGrab grab(_keymap);
    for (bool lookedAgain = false;; lookedAgain = true) {
        if (!key) key = _letters.find(letter);
        if (!key) key = _letters.borrow(letter);
        if (!_keymap.refresh()) return Typed::ctrlV;
        // A key of our own is looked at in the server's map now; a key of the layout is as read.
        if (key && _keymap.keyGivesNow(key->keycode, key->level, key->keysym)) break;
        if (!key) {
            key = layoutKey(letter, state.group, state.lockedMods);
            if (key) break;
            return choosePasteKeystroke(false, _class) == PasteKeystroke::ctrlV ? Typed::ctrlV : Typed::noKey;
        }
        // A layout loaded since the map was read took the keycode's symbols or gave it a key of its
        // own, or someone else rebound it, and the loop has not heard of it yet: the map is read
        // again and the letter bound again (once: under the grab it stays so).
        if (lookedAgain) return Typed::ctrlV;
        key.reset();
        _keymap.markChanged();
        _letters.refresh();
    }

    // With the held modifiers released only the locks stay: Shift is pressed when the key
    // would give the other letter of its pair without it (Caps Lock on, for one).
    xkb_state* xkb = xkb_state_new(_keymap.keymap());
    if (xkb == nullptr) return Typed::ctrlV;
    const xkb_mod_index_t shiftIndex = xkb_keymap_mod_get_index(_keymap.keymap(), XKB_MOD_NAME_SHIFT);
    const xkb_mod_mask_t shiftMask = shiftIndex == XKB_MOD_INVALID ? 0 : (1u << shiftIndex);
    bool needShift = false;
    bool reachable = false;
    for (const bool shift : {false, true}) {
        xkb_state_update_mask(
            xkb, shift ? shiftMask : 0, 0, state.lockedMods, static_cast<xkb_layout_index_t>(state.baseGroup),
            static_cast<xkb_layout_index_t>(state.latchedGroup), static_cast<xkb_layout_index_t>(state.lockedGroup));
        if (xkb_state_key_get_one_sym(xkb, key->keycode) == key->keysym) {
            needShift = shift;
            reachable = true;
            break;
        }
    }
    xkb_state_unref(xkb);
    if (!reachable) return Typed::ctrlV;

    const xcb_keycode_t shiftKey = needShift ? _keymap.modifierKey(XCB_MAP_INDEX_SHIFT, XKB_KEY_Shift_L) : 0;
    if (needShift && shiftKey == 0) return Typed::ctrlV;
    _keymap.withHeldModifiersLifted(*snapshot.keys, [this, &key, shiftKey] { _keymap.tapKey(key->keycode, shiftKey); });
    _last = *key;
    _lastShift = needShift;
    return Typed::letter;
}
