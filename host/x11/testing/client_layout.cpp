/*
 * Copies the core keyboard's keymap once, at construction, and answers each lookup from a fresh
 * state on that copy, so later changes on the server do not show and lookups do not affect one
 * another.
 */
#include "testing/client_layout.h"

#include <xkbcommon/xkbcommon-x11.h>

namespace x11::testing {

ClientLayout::ClientLayout(xcb_connection_t* connection)
    : _context(xkb_context_new(XKB_CONTEXT_NO_FLAGS)),
      _keymap(xkb_x11_keymap_new_from_device(_context, connection, xkb_x11_get_core_keyboard_device_id(connection),
                                             XKB_KEYMAP_COMPILE_NO_FLAGS)) {}

ClientLayout::~ClientLayout() {
    xkb_keymap_unref(_keymap);
    xkb_context_unref(_context);
}

xkb_keysym_t ClientLayout::sym(xcb_keycode_t keycode, xkb_mod_mask_t depressed, xkb_mod_mask_t locked,
                               xkb_layout_index_t group) const {
    xkb_state* state = xkb_state_new(_keymap);
    // The zeros are the latched modifiers and the depressed and latched groups; `group` goes in as
    // the locked one.
    xkb_state_update_mask(state, depressed, 0, locked, 0, 0, group);
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state, keycode);
    xkb_state_unref(state);
    return sym;
}

}  // namespace x11::testing
