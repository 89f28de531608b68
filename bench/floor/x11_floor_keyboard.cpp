// The least an X11 keyboard must do per click, to measure the Linux keyboard against: a window
// that never takes the focus and, at each button release, owns the CLIPBOARD with one letter
// and types Ctrl+V with XTest. It serves UTF8_STRING, TARGETS and TIMESTAMP and nothing else.
//
//   x11_floor_keyboard        (runs until killed; prints nothing)
#include <xcb/xtest.h>

#include <cstdio>
#include <cstring>

#include "../linux/x11_connection.h"
#include "x11/event_type.h"
#include "x11/xcb_reply.h"

namespace {

constexpr char letter[] = "\xC5\x8B";  // ŋ
constexpr xcb_keysym_t keysymV = 0x76;
constexpr xcb_keysym_t keysymControlL = 0xffe3;

void sendKey(xcb_connection_t* c, std::uint8_t type, xcb_keycode_t keycode) {
    xcb_test_fake_input(c, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

}  // namespace

int main() {
    bench::X11Connection x;
    if (!x.isOpen()) {
        std::fprintf(stderr, "x11_floor_keyboard: cannot open the X display\n");
        return 1;
    }
    xcb_connection_t* c = x.get();
    const xcb_atom_t clipboard = x.atom("CLIPBOARD");
    const xcb_atom_t utf8 = x.atom("UTF8_STRING");
    const xcb_atom_t targets = x.atom("TARGETS");
    const xcb_atom_t timestamp = x.atom("TIMESTAMP");

    xcb_window_t window = x.createWindow(395, 40, 490, 185, "Dorvanex floor",
                                         XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE);
    // WM_HINTS with input = False: the focus stays where it is.
    const std::uint32_t hints[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    const xcb_atom_t utility = x.atom("_NET_WM_WINDOW_TYPE_UTILITY");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &utility);
    xcb_map_window(c, window);
    xcb_flush(c);

    xcb_timestamp_t ownedSince = XCB_CURRENT_TIME;
    while (const auto event = x11::takeReply(xcb_wait_for_event(c))) {
        switch (x11::eventType(*event)) {
            case XCB_BUTTON_RELEASE: {
                ownedSince = reinterpret_cast<xcb_button_release_event_t*>(event.get())->time;
                xcb_set_selection_owner(c, window, clipboard, ownedSince);
                const xcb_keycode_t control = x.keycodeOf(keysymControlL);
                const xcb_keycode_t v = x.keycodeOf(keysymV);
                if (control != 0 && v != 0) {
                    sendKey(c, XCB_KEY_PRESS, control);
                    sendKey(c, XCB_KEY_PRESS, v);
                    sendKey(c, XCB_KEY_RELEASE, v);
                    sendKey(c, XCB_KEY_RELEASE, control);
                }
                xcb_flush(c);
                break;
            }
            case XCB_SELECTION_REQUEST: {
                auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event.get());
                xcb_atom_t property = request->property == XCB_ATOM_NONE ? request->target : request->property;
                if (request->target == targets) {
                    const xcb_atom_t offered[] = {targets, utf8, timestamp};
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32, 3,
                                        offered);
                } else if (request->target == utf8) {
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, utf8, 8,
                                        static_cast<std::uint32_t>(std::strlen(letter)), letter);
                } else if (request->target == timestamp) {
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_INTEGER, 32, 1,
                                        &ownedSince);
                } else {
                    property = XCB_ATOM_NONE;
                }
                xcb_selection_notify_event_t notify{};
                notify.response_type = XCB_SELECTION_NOTIFY;
                notify.time = request->time;
                notify.requestor = request->requestor;
                notify.selection = request->selection;
                notify.target = request->target;
                notify.property = property;
                xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char*>(&notify));
                xcb_flush(c);
                break;
            }
            case XCB_MAPPING_NOTIFY:
                x.loadKeymap();
                break;
            default:
                break;
        }
    }
    return 0;
}
