#include "ctrl_v_injection.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <vector>

#include "x11/xcb_reply.h"
#include "xcb_xkb.h"

CtrlVInjection::~CtrlVInjection() { restoreSpareKey(); }

xcb_keycode_t CtrlVInjection::findV(std::uint32_t group) const {
    // The key the target will read as `v` with Control down, in the layout now active: a key
    // that gives `v` only in another layout would arrive as that layout's letter.
    xkb_keymap* keymap = _keymap.keymap();
    xkb_state* state = xkb_state_new(keymap);
    if (state == nullptr) {
        return 0;
    }
    const xkb_mod_index_t control = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
    const xkb_mod_mask_t controlMask = control == XKB_MOD_INVALID ? 0 : (1u << control);
    xkb_state_update_mask(state, controlMask, 0, 0, 0, 0, group);
    xcb_keycode_t found = 0;
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap), 255);
    for (xkb_keycode_t keycode = std::max<xkb_keycode_t>(xkb_keymap_min_keycode(keymap), 8); keycode <= last;
         ++keycode) {
        if (xkb_state_key_get_one_sym(state, keycode) == XKB_KEY_v) {
            found = static_cast<xcb_keycode_t>(keycode);
            break;
        }
    }
    xkb_state_unref(state);
    return found;
}

bool CtrlVInjection::lendSpareKey(xcb_keycode_t keycode) {
    // One group, v and V: whatever layout is active, the key wraps to this group and gives v.
    if (_loans.apply({{keycode, XKB_KEY_v, XKB_KEY_V}}, {}).empty()) return false;
    _spare = keycode;
    return true;
}

void CtrlVInjection::restoreSpareKey() {
    if (_spare == 0) {
        return;
    }
    const xcb_keycode_t keycode = _spare;
    _spare = 0;
    // Unless a new layout loaded meanwhile has given the keycode a key of its own.
    _loans.giveBack({keycode});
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

bool CtrlVInjection::inject() {
    // Which keys are down and which layout is active, in one round trip.
    xcb_connection_t* connection = _keymap.connection();
    const xcb_query_keymap_cookie_t keysCookie = xcb_query_keymap(connection);
    const xcb_xkb_get_state_cookie_t stateCookie =
        xcb_xkb_get_state(connection, static_cast<xcb_xkb_device_spec_t>(_keymap.deviceId()));
    const x11::Reply<xcb_query_keymap_reply_t> keys =
        x11::takeReply(xcb_query_keymap_reply(connection, keysCookie, nullptr));
    const x11::Reply<xcb_xkb_get_state_reply_t> state =
        x11::takeReply(xcb_xkb_get_state_reply(connection, stateCookie, nullptr));
    if (!keys || !state) {
        return false;
    }
    return inject(*keys, *state);
}

bool CtrlVInjection::inject(const xcb_query_keymap_reply_t& keys, const xcb_xkb_get_state_reply_t& state) {
    if (!_keymap.refresh()) {
        return false;
    }
    // A key that sets Control, Control_L by preference (the one people press).
    const xcb_keycode_t control = _keymap.modifierKey(XCB_MAP_INDEX_CONTROL, XKB_KEY_Control_L);
    if (control == 0) {
        return false;
    }
    xcb_keycode_t v = findV(state.group);
    if (v == 0 && _spare != 0) {
        v = _spare;  // lent already; our copy of the layout has not seen it yet
    }
    if (v == 0) {
        // Not one lent to a letter since the map was read.
        std::vector<xcb_keycode_t> spare = _keymap.spareKeycodes();
        std::erase_if(spare, [this](xcb_keycode_t keycode) { return _loans.loan(keycode) != nullptr; });
        if (spare.empty() || !lendSpareKey(spare.front())) {
            return false;
        }
        v = spare.front();
    }
    _lastUsedSpare = v == _spare;
    if (_lastUsedSpare) {
        _spareLastUse = std::chrono::steady_clock::now();
    }
    _keymap.withHeldModifiersLifted(keys, [this, v, control] { _keymap.tapKey(v, control); });
    _lastV = v;
    return true;
}
