// The keyboard layout as another client reads it from the server at one moment (xkbcommon), for
// the key tests: what a key gives under given modifiers and group.
#pragma once

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

namespace x11::testing {

class ClientLayout {
public:
    // Reads the core keyboard's map now; `connection` must have XKB set up.
    explicit ClientLayout(xcb_connection_t* connection);
    ~ClientLayout();
    ClientLayout(const ClientLayout&) = delete;
    ClientLayout& operator=(const ClientLayout&) = delete;

    // The keysym `keycode` gives with `depressed` modifiers held, `locked` ones locked and
    // `group` active.
    xkb_keysym_t sym(xcb_keycode_t keycode, xkb_mod_mask_t depressed, xkb_mod_mask_t locked = 0,
                     xkb_layout_index_t group = 0) const;

private:
    xkb_context* _context;
    xkb_keymap* _keymap;
};

}  // namespace x11::testing
