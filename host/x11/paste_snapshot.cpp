#include "paste_snapshot.h"

PasteSnapshot::Asked PasteSnapshot::ask(xcb_connection_t* connection, std::int32_t deviceId,
                                        xcb_keycode_t letterKeycode) {
    Asked asked;
    asked.focus = xcb_get_input_focus(connection);
    asked.keys = xcb_query_keymap(connection);
    asked.state = xcb_xkb_get_state(connection, static_cast<xcb_xkb_device_spec_t>(deviceId));
    asked.withMapping = letterKeycode != 0;
    if (asked.withMapping) asked.letterMapping = xcb_get_keyboard_mapping(connection, letterKeycode, 1);
    return asked;
}

PasteSnapshot PasteSnapshot::take(xcb_connection_t* connection, const Asked& asked) {
    PasteSnapshot snapshot;
    if (const auto focus = x11::takeReply(xcb_get_input_focus_reply(connection, asked.focus, nullptr))) {
        snapshot.focus = focus->focus;
    }
    snapshot.keys = x11::takeReply(xcb_query_keymap_reply(connection, asked.keys, nullptr));
    snapshot.state = x11::takeReply(xcb_xkb_get_state_reply(connection, asked.state, nullptr));
    if (asked.withMapping) {
        snapshot.letterMapping =
            x11::takeReply(xcb_get_keyboard_mapping_reply(connection, asked.letterMapping, nullptr));
    }
    return snapshot;
}

void PasteSnapshot::discard(xcb_connection_t* connection, const Asked& asked) {
    xcb_discard_reply(connection, asked.focus.sequence);
    xcb_discard_reply(connection, asked.keys.sequence);
    xcb_discard_reply(connection, asked.state.sequence);
    if (asked.withMapping) xcb_discard_reply(connection, asked.letterMapping.sequence);
}
