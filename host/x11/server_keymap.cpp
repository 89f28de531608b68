/*
 * Keeps a client-side copy of the server's keymap and modifier map, and types through XTest by it.
 * create does the first read; handleEvent only marks the copy stale and refresh reads it again, so
 * spareKeycodes and modifierKey answer from the last read until then. keyGivesNow asks the server
 * itself. Keystrokes are queued requests: tapKey does not flush, while withHeldModifiersLifted and
 * the outermost ungrabServer do.
 */
#include "server_keymap.h"

#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>

#include "x11/event_type.h"
#include "x11/xcb_reply.h"
#include "xcb_xkb.h"
#include "xkb_keyboard.h"

namespace {

constexpr int modifierRows = 8;

bool isPressed(const xcb_query_keymap_reply_t& keys, xcb_keycode_t keycode) {
    // One bit for each keycode, lowest bit first: keycode 50 is bit 2 of byte 6.
    return (keys.keys[keycode / 8] & (1u << (keycode % 8))) != 0;
}

}  // namespace

common::Result<std::unique_ptr<ServerKeymap>, std::string> ServerKeymap::create(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (xtest == nullptr || !xtest->present) {
        return common::Unexpected("the X server has no XTEST extension: the keyboard cannot type");
    }
    common::Result<XkbKeyboard, std::string> keyboard = setUpXkbKeyboard(connection);
    if (!keyboard) return common::Unexpected(std::move(keyboard).error());
    // Owned from here on, so that a failed read below frees the context through the destructor.
    std::unique_ptr<ServerKeymap> keymap(new ServerKeymap(connection, keyboard->deviceId, keyboard->eventBase));
    keymap->_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (keymap->_context == nullptr || !keymap->reload()) {
        return common::Unexpected("the keyboard layout could not be read from the X server");
    }
    return keymap;
}

ServerKeymap::~ServerKeymap() {
    // Both unref calls accept null, which is what a create that failed early leaves here.
    xkb_keymap_unref(_keymap);
    xkb_context_unref(_context);
}

bool ServerKeymap::handleEvent(const xcb_generic_event_t* event) {
    const std::uint8_t type = x11::eventType(*event);
    if (type == XCB_MAPPING_NOTIFY) {
        // A new order of the mouse buttons arrives as the same event but changes no key.
        if (reinterpret_cast<const xcb_mapping_notify_event_t*>(event)->request == XCB_MAPPING_POINTER) return false;
    } else {
        if (_xkbEventBase == 0 || type != _xkbEventBase) return false;
        // Every XKB event says which it is in its second byte.
        const std::uint8_t xkbType = reinterpret_cast<const std::uint8_t*>(event)[1];
        if (xkbType != XCB_XKB_NEW_KEYBOARD_NOTIFY && xkbType != XCB_XKB_MAP_NOTIFY) return false;
    }
    // Sent before the server handled the last read's first request: that read saw the change.
    if (_readCount > 0 && static_cast<std::int32_t>(event->full_sequence - _readFrom) < 0) return true;
    _stale = true;
    // Set apart from _stale, which markStale also sets for our own changes: this flag says that an
    // event reported the change.
    _changeHeard = true;
    return true;
}

bool ServerKeymap::refresh() { return !_stale || reload(); }

bool ServerKeymap::reload() {
    // Sent before the keymap's own requests, so its sequence number marks the start of the whole
    // read.
    const xcb_get_modifier_mapping_cookie_t modifiersCookie = xcb_get_modifier_mapping(_connection);
    // handleEvent compares against this by signed difference, which survives the counter's wrap:
    // an event numbered 99 against a read from 100 gives -1 and is already covered, while 100 or
    // later makes the map stale.
    const std::uint32_t readFrom = modifiersCookie.sequence;
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(_context, _connection, _deviceId, XKB_KEYMAP_COMPILE_NO_FLAGS);
    const x11::Reply<xcb_get_modifier_mapping_reply_t> modifiers =
        x11::takeReply(xcb_get_modifier_mapping_reply(_connection, modifiersCookie, nullptr));
    // Both halves must arrive before either is replaced, so a failure leaves the old keymap and
    // modifier rows together, still marked stale if they were.
    if (keymap == nullptr || !modifiers) {
        xkb_keymap_unref(keymap);
        return false;
    }
    xkb_keymap_unref(_keymap);
    _keymap = keymap;
    _keycodesPerModifier = modifiers->keycodes_per_modifier;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    // Copied because the keycodes lie inside the reply, which is freed at the end of this method.
    _modifierKeys.assign(keycodes, keycodes + modifierRows * _keycodesPerModifier);
    _stale = false;
    _changeHeard = false;
    _readFrom = readFrom;
    ++_readCount;
    return true;
}

std::vector<xcb_keycode_t> ServerKeymap::spareKeycodes() const {
    // Only keycodes that both the server's core range and the map hold: the server refuses to
    // map, or XTest to press, any other.
    const xcb_setup_t* setup = xcb_get_setup(_connection);
    const xkb_keycode_t first = std::max<xkb_keycode_t>(setup->min_keycode, xkb_keymap_min_keycode(_keymap));
    const xkb_keycode_t last = std::min<xkb_keycode_t>(setup->max_keycode, xkb_keymap_max_keycode(_keymap));
    std::vector<xcb_keycode_t> spare;
    // The keycode is unsigned: without the test against 0, a range starting at 0 would wrap round
    // and never end.
    for (xkb_keycode_t keycode = last; keycode >= first && keycode > 0; --keycode) {
        if (xkb_keymap_num_layouts_for_key(_keymap, keycode) == 0) spare.push_back(static_cast<xcb_keycode_t>(keycode));
    }
    return spare;
}

xcb_keycode_t ServerKeymap::modifierKey(xcb_map_index_t modifier, std::uint32_t preferred) const {
    xcb_keycode_t any = 0;
    for (int i = 0; i < _keycodesPerModifier; ++i) {
        // Rows follow one another: with 4 keycodes per modifier, Control (row 2) takes entries 8
        // to 11. Unused places hold 0.
        const xcb_keycode_t keycode = _modifierKeys[modifier * _keycodesPerModifier + i];
        if (keycode == 0 || isLockKey(keycode)) continue;
        const xkb_keysym_t* syms = nullptr;
        // Looks at the first layout's unshifted level, whatever layout is in force.
        if (xkb_keymap_key_get_syms_by_level(_keymap, keycode, 0, 0, &syms) > 0 && syms[0] == preferred) {
            return keycode;
        }
        // Remembers the first usable key, the answer when none carries the preferred symbol.
        if (any == 0) any = keycode;
    }
    return any;
}

bool ServerKeymap::isLockKey(xcb_keycode_t keycode) const {
    // A key in the Lock row counts whatever its symbol is; the symbols below catch the locks bound
    // to other rows.
    for (int i = 0; i < _keycodesPerModifier; ++i) {
        if (_modifierKeys[XCB_MAP_INDEX_LOCK * _keycodesPerModifier + i] == keycode) return true;
    }
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(_keymap, keycode, 0, 0, &syms);
    for (int i = 0; i < count; ++i) {
        switch (syms[i]) {
            case XKB_KEY_Caps_Lock:
            case XKB_KEY_Shift_Lock:
            case XKB_KEY_Num_Lock:
            case XKB_KEY_Scroll_Lock:
            case XKB_KEY_ISO_Lock:
            case XKB_KEY_ISO_Level3_Lock:
            case XKB_KEY_ISO_Level5_Lock:
            case XKB_KEY_ISO_Group_Lock:
            case XKB_KEY_ISO_Next_Group:
            case XKB_KEY_ISO_Prev_Group:
                return true;
            default:
                break;
        }
    }
    return false;
}

void ServerKeymap::grabServer() {
    if (_grabs++ == 0) xcb_grab_server(_connection);
}

void ServerKeymap::ungrabServer() {
    // Inner holds only count down; the server stays grabbed until the count reaches 0.
    if (--_grabs > 0) return;
    xcb_ungrab_server(_connection);
    // Other clients stay blocked until the server receives the ungrab, so it must not wait in the
    // output buffer.
    xcb_flush(_connection);
}

bool ServerKeymap::keyGivesNow(xcb_keycode_t keycode, std::uint32_t level, std::uint32_t keysym) const {
    const x11::Reply<xcb_get_keyboard_mapping_reply_t> mapping = x11::takeReply(
        xcb_get_keyboard_mapping_reply(_connection, xcb_get_keyboard_mapping(_connection, keycode, 1), nullptr));
    // The length is checked first: level 1 needs at least two keysyms per keycode, or the index
    // would run past the reply.
    return mapping && mapping->keysyms_per_keycode > level &&
           xcb_get_keyboard_mapping_keysyms(mapping.get())[level] == keysym;
}

void ServerKeymap::fakeKey(std::uint8_t type, xcb_keycode_t keycode) const {
    xcb_test_fake_input(_connection, type, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

void ServerKeymap::tapKey(xcb_keycode_t keycode, xcb_keycode_t modifier) const {
    // The modifier goes down first and comes up last, so that both key events fall inside its
    // hold.
    if (modifier != 0) fakeKey(XCB_KEY_PRESS, modifier);
    fakeKey(XCB_KEY_PRESS, keycode);
    fakeKey(XCB_KEY_RELEASE, keycode);
    if (modifier != 0) fakeKey(XCB_KEY_RELEASE, modifier);
}

void ServerKeymap::withHeldModifiersLifted(const xcb_query_keymap_reply_t& keys,
                                           const std::function<void()>& keystroke) const {
    std::vector<xcb_keycode_t> held;
    for (const xcb_keycode_t keycode : _modifierKeys) {
        // One keycode can stand in several rows. It is listed once, so that it gets one release
        // and one press. Lock keys are left out because pressing them again would toggle the lock.
        if (keycode != 0 && isPressed(keys, keycode) && !isLockKey(keycode) &&
            std::find(held.begin(), held.end(), keycode) == held.end()) {
            held.push_back(keycode);
        }
    }
    for (const xcb_keycode_t keycode : held) fakeKey(XCB_KEY_RELEASE, keycode);
    keystroke();
    // The user still holds them: the server's state matches the keyboard again.
    for (const xcb_keycode_t keycode : held) fakeKey(XCB_KEY_PRESS, keycode);
    xcb_flush(_connection);
}
