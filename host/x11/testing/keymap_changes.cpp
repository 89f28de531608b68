/*
 * Watches keymap notifications on a connection of its own, and uses up the server's spare keycodes
 * through xmodmap. A watch selects its one kind of event in the constructor and waits for the
 * server to take that in, so changes made once it exists are counted. Each count then drains the
 * queue.
 */
#include "testing/keymap_changes.h"

#include <string>
#include <vector>

#include "testing/client_layout.h"
#include "testing/focused_target.h"
#include "x11/event_type.h"
#include "x11/testing/tool_run.h"
#include "x11/xcb_reply.h"
#include "xcb_xkb.h"

namespace x11::testing {

KeymapChangeWatch::KeymapChangeWatch(const std::string& display, KeymapChange kind)
    : _connection(xcb_connect(display.c_str(), nullptr)),
      _xkbType(kind == KeymapChange::map ? XCB_XKB_MAP_NOTIFY : XCB_XKB_NEW_KEYBOARD_NOTIFY) {
    x11::takeReply(xcb_xkb_use_extension_reply(_connection, xcb_xkb_use_extension(_connection, 1, 0), nullptr));
    // The server assigns this number at run time, and all XKB events share it as their type.
    _eventBase = xcb_get_extension_data(_connection, &xcb_xkb_id)->first_event;
    const std::uint16_t events = kind == KeymapChange::map ? XCB_XKB_EVENT_TYPE_MAP_NOTIFY
                                                           : XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY;
    const std::uint16_t parts = kind != KeymapChange::map
                                    ? 0
                                    : XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                          XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                          XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                                          XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    // The event is both affected and selected whole, so the details stay empty; the parts matter
    // for map changes alone.
    xcb_xkb_select_events_aux(_connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, parts, parts, &details);
    roundTrip(_connection);
}

KeymapChangeWatch::~KeymapChangeWatch() { xcb_disconnect(_connection); }

int KeymapChangeWatch::count() {
    roundTrip(_connection);
    int seen = 0;
    // Events of other kinds are taken out and dropped as well, so the next call starts from an
    // empty queue.
    while (const x11::Reply<xcb_generic_event_t> event = x11::takeReply(xcb_poll_for_event(_connection))) {
        // Every XKB event says which it is in its second byte.
        const std::uint8_t xkbType = reinterpret_cast<const std::uint8_t*>(event.get())[1];
        if (x11::eventType(*event) == _eventBase && xkbType == _xkbType) ++seen;
    }
    return seen;
}

// Spare means no symbol without modifiers in the first group, judged on a layout read before
// anything is bound. Going down from the highest keycode, the first `keep` spares are passed over:
// with 255, 254 and 253 spare and `keep` 2, only 253 is bound.
int fillSpareKeycodes(xcb_connection_t* connection, int keep) {
    std::vector<std::string> xmodmap = {"xmodmap"};
    const ClientLayout layout(connection);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    int left = 0, taken = 0;
    for (int keycode = setup->max_keycode; keycode >= setup->min_keycode; --keycode) {
        if (layout.sym(static_cast<xcb_keycode_t>(keycode), 0) != XKB_KEY_NoSymbol) continue;
        if (++left <= keep) continue;
        xmodmap.insert(xmodmap.end(), {"-e", "keycode " + std::to_string(keycode) + " = F14"});
        ++taken;
    }
    // One run makes all the bindings, and -1 tells that it failed. The command names no display,
    // so xmodmap goes by DISPLAY, which must be the server of `connection`.
    if (taken > 0 && runTool(xmodmap).status != 0) return -1;
    return taken;
}

}  // namespace x11::testing
