// What one paste reads from the X server before it types, in one round trip: the window with
// the input focus, which the paste is judged by, and what its keystroke needs (the keys held
// down, XKB's state with the locks and the layout in force), so that the judge and the keystroke
// go by the same answer. The queries can be sent ahead of other work (the clipboard's round trip)
// and their answers taken after it. The symbols of the key pressed are not among them: another
// program may change the keymap after these answers, so they are read when the key is pressed
// (ServerKeymap::keyGivesNow, under a grab).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

#include "x11/xcb_reply.h"
#include "xcb_xkb.h"

struct PasteSnapshot {
    // The queries sent and not answered yet.
    struct Asked {
        xcb_get_input_focus_cookie_t focus{};
        xcb_query_keymap_cookie_t keys{};
        xcb_xkb_get_state_cookie_t state{};
    };

    // Sends the queries.
    static Asked ask(xcb_connection_t* connection, std::int32_t deviceId);
    // Waits for the answers of `asked`, once. A query the server did not answer is left empty
    // (the focus XCB_WINDOW_NONE).
    static PasteSnapshot take(xcb_connection_t* connection, const Asked& asked);
    // Drops the answers of `asked`, once, unread.
    static void discard(xcb_connection_t* connection, const Asked& asked);
    // ask, then take.
    static PasteSnapshot read(xcb_connection_t* connection, std::int32_t deviceId) {
        return take(connection, ask(connection, deviceId));
    }

    xcb_window_t focus = XCB_WINDOW_NONE;
    x11::Reply<xcb_query_keymap_reply_t> keys;
    x11::Reply<xcb_xkb_get_state_reply_t> state;
};
