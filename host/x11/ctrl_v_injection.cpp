#include "ctrl_v_injection.h"

#include "xkb_keyboard.h"

// xkb.h names a field `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>

#include "x11/event_type.h"
#include "x11/xcb_reply.h"

namespace {

// The rows of the core modifier map.
constexpr int shiftRow = 0;
constexpr int lockRow = 1;
constexpr int controlRow = 2;
constexpr int modifierRows = 8;

}  // namespace

std::unique_ptr<CtrlVInjection> CtrlVInjection::create(xcb_connection_t* connection, std::string& problem,
                                                       std::chrono::milliseconds spareKeyHold) {
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (xtest == nullptr || !xtest->present) {
        problem = "the X server has no XTEST extension: the keyboard cannot type";
        return nullptr;
    }
    const common::Result<XkbKeyboard, std::string> keyboard = setUpXkbKeyboard(connection);
    if (!keyboard) {
        problem = keyboard.error();
        return nullptr;
    }
    std::unique_ptr<CtrlVInjection> injection(
        new CtrlVInjection(connection, keyboard->deviceId, keyboard->eventBase, spareKeyHold));
    injection->_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (injection->_context == nullptr || !injection->loadKeymap()) {
        problem = "the keyboard layout could not be read from the X server";
        return nullptr;
    }
    return injection;
}

CtrlVInjection::CtrlVInjection(xcb_connection_t* connection, std::int32_t deviceId, std::uint8_t xkbEventBase,
                               std::chrono::milliseconds spareKeyHold)
    : _connection(connection), _deviceId(deviceId), _xkbEventBase(xkbEventBase), _spareKeyHold(spareKeyHold) {}

CtrlVInjection::~CtrlVInjection() {
    restoreSpareKey();
    xkb_keymap_unref(_keymap);
    xkb_context_unref(_context);
}

bool CtrlVInjection::loadKeymap() {
    xcb_get_modifier_mapping_cookie_t modifiersCookie = xcb_get_modifier_mapping(_connection);
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(_context, _connection, _deviceId, XKB_KEYMAP_COMPILE_NO_FLAGS);
    const x11::Reply<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(_connection, modifiersCookie, nullptr));
    if (keymap == nullptr || !modifiers) {
        xkb_keymap_unref(keymap);
        return false;
    }
    xkb_keymap_unref(_keymap);
    _keymap = keymap;
    _keycodesPerModifier = modifiers->keycodes_per_modifier;
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    _modifierKeys.assign(keycodes, keycodes + modifierRows * _keycodesPerModifier);
    _keymapStale = false;
    return true;
}

xcb_keycode_t CtrlVInjection::findV(std::uint32_t group) const {
    // The key the target will read as `v` with Control down, in the layout now active: a key
    // that gives `v` only in another layout would arrive as that layout's letter.
    xkb_state* state = xkb_state_new(_keymap);
    if (state == nullptr) {
        return 0;
    }
    const xkb_mod_index_t control = xkb_keymap_mod_get_index(_keymap, XKB_MOD_NAME_CTRL);
    const xkb_mod_mask_t controlMask = control == XKB_MOD_INVALID ? 0 : (1u << control);
    xkb_state_update_mask(state, controlMask, 0, 0, 0, 0, group);
    xcb_keycode_t found = 0;
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(_keymap), 255);
    for (xkb_keycode_t keycode = std::max<xkb_keycode_t>(xkb_keymap_min_keycode(_keymap), 8); keycode <= last;
         ++keycode) {
        if (xkb_state_key_get_one_sym(state, keycode) == XKB_KEY_v) {
            found = static_cast<xcb_keycode_t>(keycode);
            break;
        }
    }
    xkb_state_unref(state);
    return found;
}

xcb_keycode_t CtrlVInjection::findControl() const {
    // A key that sets the Control modifier, Control_L by preference (the one people press).
    xcb_keycode_t any = 0;
    for (int i = 0; i < _keycodesPerModifier; ++i) {
        const xcb_keycode_t keycode = _modifierKeys[controlRow * _keycodesPerModifier + i];
        if (keycode == 0) {
            continue;
        }
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(_keymap, keycode, 0, 0, &syms);
        if (count > 0 && syms[0] == XKB_KEY_Control_L) {
            return keycode;
        }
        if (any == 0) {
            any = keycode;
        }
    }
    return any;
}

xcb_keycode_t CtrlVInjection::findFreeKeycode() const {
    // From the top: high keycodes are the ones real keyboards send least.
    const xkb_keycode_t first = std::max<xkb_keycode_t>(xkb_keymap_min_keycode(_keymap), 8);
    for (xkb_keycode_t keycode = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(_keymap), 255); keycode >= first;
         --keycode) {
        if (xkb_keymap_num_layouts_for_key(_keymap, keycode) == 0) {
            return static_cast<xcb_keycode_t>(keycode);
        }
    }
    return 0;
}

bool CtrlVInjection::isLockKey(xcb_keycode_t keycode) const {
    return ::isLockKey(_keymap, _modifierKeys, _keycodesPerModifier, keycode);
}

bool CtrlVInjection::lendSpareKey(xcb_keycode_t keycode) {
    const x11::Reply<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(_connection, xcb_get_keyboard_mapping(_connection, keycode, 1), nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0) {
        return false;
    }
    // One group, v and V: whatever layout is active, the key wraps to this group and gives v.
    std::vector<xcb_keysym_t> syms(mapping->keysyms_per_keycode, XKB_KEY_NoSymbol);
    syms[0] = XKB_KEY_v;
    if (syms.size() > 1) {
        syms[1] = XKB_KEY_V;
    }
    xcb_change_keyboard_mapping(_connection, 1, keycode, static_cast<std::uint8_t>(syms.size()), syms.data());
    _spare = keycode;
    return true;
}

void CtrlVInjection::restoreSpareKey() {
    if (_spare == 0) {
        return;
    }
    const xcb_keycode_t keycode = _spare;
    _spare = 0;
    const x11::Reply<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(_connection, xcb_get_keyboard_mapping(_connection, keycode, 1), nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0) {
        return;
    }
    // A new layout loaded meanwhile may have given the keycode a key of its own: leave that.
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    if (syms[0] != XKB_KEY_v) {
        return;
    }
    std::vector<xcb_keysym_t> none(mapping->keysyms_per_keycode, XKB_KEY_NoSymbol);
    xcb_change_keyboard_mapping(_connection, 1, keycode, static_cast<std::uint8_t>(none.size()), none.data());
    xcb_flush(_connection);
}

std::optional<std::chrono::steady_clock::time_point> CtrlVInjection::spareKeyDeadline() const {
    if (_spare == 0) {
        return std::nullopt;
    }
    return _spareLastUse + _spareKeyHold;
}

void CtrlVInjection::restoreSpareKeyWhenDue() {
    if (const auto due = spareKeyDeadline(); due && *due <= std::chrono::steady_clock::now()) restoreSpareKey();
}

void CtrlVInjection::fakeKey(std::uint8_t type, xcb_keycode_t keycode) {
    xcb_test_fake_input(_connection, type, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

bool CtrlVInjection::inject() {
    if (_keymapStale && !loadKeymap()) {
        return false;
    }
    // Which keys are down and which layout is active, in one round trip.
    xcb_query_keymap_cookie_t keysCookie = xcb_query_keymap(_connection);
    xcb_xkb_get_state_cookie_t stateCookie =
        xcb_xkb_get_state(_connection, static_cast<xcb_xkb_device_spec_t>(_deviceId));
    const x11::Reply<xcb_query_keymap_reply_t> keys(xcb_query_keymap_reply(_connection, keysCookie, nullptr));
    const x11::Reply<xcb_xkb_get_state_reply_t> state(xcb_xkb_get_state_reply(_connection, stateCookie, nullptr));
    if (!keys || !state) {
        return false;
    }
    const xcb_keycode_t control = findControl();
    if (control == 0) {
        return false;
    }
    xcb_keycode_t v = findV(state->group);
    if (v == 0 && _spare != 0) {
        v = _spare;  // lent already; our copy of the layout has not seen it yet
    }
    if (v == 0) {
        const xcb_keycode_t free = findFreeKeycode();
        if (free == 0 || !lendSpareKey(free)) {
            return false;
        }
        v = free;
    }
    _lastUsedSpare = v == _spare;
    if (_lastUsedSpare) {
        _spareLastUse = std::chrono::steady_clock::now();
    }

    std::vector<xcb_keycode_t> held;
    for (int row = shiftRow; row < modifierRows; ++row) {
        for (int i = 0; i < _keycodesPerModifier; ++i) {
            const xcb_keycode_t keycode = _modifierKeys[row * _keycodesPerModifier + i];
            if (keycode != 0 && isPressed(*keys, keycode) && !isLockKey(keycode) &&
                std::find(held.begin(), held.end(), keycode) == held.end()) {
                held.push_back(keycode);
            }
        }
    }
    for (xcb_keycode_t keycode : held) {
        fakeKey(XCB_KEY_RELEASE, keycode);
    }
    fakeKey(XCB_KEY_PRESS, control);
    fakeKey(XCB_KEY_PRESS, v);
    fakeKey(XCB_KEY_RELEASE, v);
    fakeKey(XCB_KEY_RELEASE, control);
    // The user still holds them: the server's state matches the keyboard again.
    for (xcb_keycode_t keycode : held) {
        fakeKey(XCB_KEY_PRESS, keycode);
    }
    xcb_flush(_connection);
    _lastV = v;
    return true;
}

bool CtrlVInjection::handleEvent(const xcb_generic_event_t* event) {
    const std::uint8_t type = x11::eventType(*event);
    if (type == XCB_MAPPING_NOTIFY) {
        const auto& notify = *reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        if (notify.request == XCB_MAPPING_POINTER) {
            return false;
        }
        _keymapStale = true;
        return true;
    }
    if (_xkbEventBase != 0 && type == _xkbEventBase) {
        const std::uint8_t xkbType = reinterpret_cast<const std::uint8_t*>(event)[1];
        if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY) {
            _keymapStale = true;
            return true;
        }
    }
    return false;
}
