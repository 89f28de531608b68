/*
 * Splits three X queries into sending and collecting: ask returns only cookies, and each set of
 * them then goes to either take or discard, once.
 */
#include "paste_snapshot.h"

PasteSnapshot::Asked PasteSnapshot::ask(xcb_connection_t* connection, std::int32_t deviceId) {
    Asked asked;
    asked.focus = xcb_get_input_focus(connection);
    asked.keys = xcb_query_keymap(connection);
    asked.state = xcb_xkb_get_state(connection, static_cast<xcb_xkb_device_spec_t>(deviceId));
    return asked;
}

PasteSnapshot PasteSnapshot::take(xcb_connection_t* connection, const Asked& asked) {
    PasteSnapshot snapshot;
    // A failed query gives a null reply, so focus keeps its XCB_WINDOW_NONE.
    if (const auto focus = x11::takeReply(xcb_get_input_focus_reply(connection, asked.focus, nullptr))) {
        snapshot.focus = focus->focus;
    }
    snapshot.keys = x11::takeReply(xcb_query_keymap_reply(connection, asked.keys, nullptr));
    snapshot.state = x11::takeReply(xcb_xkb_get_state_reply(connection, asked.state, nullptr));
    return snapshot;
}

void PasteSnapshot::discard(xcb_connection_t* connection, const Asked& asked) {
    // xcb would otherwise hold the unread replies until the connection closes.
    xcb_discard_reply(connection, asked.focus.sequence);
    xcb_discard_reply(connection, asked.keys.sequence);
    xcb_discard_reply(connection, asked.state.sequence);
}
