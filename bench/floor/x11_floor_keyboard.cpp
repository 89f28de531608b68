// The least an X11 keyboard must do, to measure the Linux keyboard against: a window of the
// keyboard's size that never takes the focus, shows a drawn frame (one PutImage of keys on a
// background at its first Expose) and, at each button release, types one letter with XTest:
//   x11_floor_keyboard          the letter's own key, bound to a spare keycode at start
//                               (given back when the floor is stopped with SIGTERM or SIGINT)
//   x11_floor_keyboard --paste  owns the CLIPBOARD with the letter and types Ctrl+V; serves
//                               UTF8_STRING, TARGETS and TIMESTAMP and nothing else
// Runs until stopped; prints nothing.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <xcb/xtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "../linux/x11_connection.h"
#include "x11/event_type.h"
#include "x11/xcb_reply.h"

namespace {

constexpr char letter[] = "\xC5\x8B";         // ŋ
constexpr xcb_keysym_t letterKeysym = 0x3bf;  // eng
constexpr xcb_keysym_t keysymV = 0x76;
constexpr xcb_keysym_t keysymControlL = 0xffe3;
constexpr int width = 490;
constexpr int height = 185;

void sendKey(xcb_connection_t* c, std::uint8_t type, xcb_keycode_t keycode) {
    xcb_test_fake_input(c, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

// The frame: 24 keys of the keyboard's size in three rows under a title bar, in 32-bit pixels.
std::vector<std::uint32_t> drawFrame() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0xF0F0F0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = 0x303030;
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int left = 10 + column * 60, top = 45 + row * 45;
            for (int y = top; y < top + 33; ++y) {
                for (int x = left; x < left + 53; ++x) pixels[static_cast<std::size_t>(y) * width + x] = 0xCCCCCC;
            }
        }
    }
    return pixels;
}

// A keycode with no symbols, from the top as keyboards that bind letters take them, or 0.
xcb_keycode_t spareKeycode(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    const auto reply = x11::takeReply(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr));
    if (reply == nullptr || reply->keysyms_per_keycode == 0) return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    for (int keycode = setup->max_keycode; keycode >= setup->min_keycode; --keycode) {
        const xcb_keysym_t* own = keysyms + (keycode - setup->min_keycode) * reply->keysyms_per_keycode;
        bool empty = true;
        for (int k = 0; k < reply->keysyms_per_keycode; ++k) empty = empty && own[k] == 0;
        if (empty) return static_cast<xcb_keycode_t>(keycode);
    }
    return 0;
}

void bindKeycode(xcb_connection_t* c, xcb_keycode_t keycode, xcb_keysym_t keysym) {
    const xcb_keysym_t syms[2] = {keysym, keysym};
    xcb_change_keyboard_mapping(c, 1, keycode, 2, syms);
}

}  // namespace

int main(int argc, char** argv) {
    const bool paste = argc > 1 && std::strcmp(argv[1], "--paste") == 0;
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

    // Stopped by a signal, the floor gives its keycode back before it goes.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    const int stopFd = signalfd(-1, &stops, SFD_CLOEXEC);

    xcb_keycode_t letterKey = 0;
    if (!paste) {
        letterKey = spareKeycode(c);
        if (letterKey == 0) {
            std::fprintf(stderr, "x11_floor_keyboard: no spare keycode for the letter\n");
            return 1;
        }
        bindKeycode(c, letterKey, letterKeysym);
    }

    xcb_window_t window =
        x.createWindow(395, 40, width, height, "Dorvanex floor",
                       XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_EXPOSURE);
    // No background: the frame is the first thing on the screen, as a keyboard's would be.
    const std::uint32_t noBackground = XCB_BACK_PIXMAP_NONE;
    xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, &noBackground);
    // WM_HINTS with input = False: the focus stays where it is.
    const std::uint32_t hints[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    const xcb_atom_t utility = x.atom("_NET_WM_WINDOW_TYPE_UTILITY");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &utility);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);
    const std::vector<std::uint32_t> frame = drawFrame();
    xcb_map_window(c, window);
    xcb_flush(c);

    xcb_timestamp_t ownedSince = XCB_CURRENT_TIME;
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        auto event = x11::takeReply(xcb_poll_for_event(c));
        if (event == nullptr) {
            if (xcb_connection_has_error(c)) return 1;
            poll(fds, 2, -1);
            if (fds[1].revents & POLLIN) break;
            continue;
        }
        switch (x11::eventType(*event)) {
            case XCB_EXPOSE: {
                // In bands of 40 rows: each request stays under the core protocol's size limit.
                for (int top = 0; top < height; top += 40) {
                    const int rows = top + 40 <= height ? 40 : height - top;
                    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, width, static_cast<std::uint16_t>(rows), 0,
                                  static_cast<std::int16_t>(top), 0, x.screen()->root_depth,
                                  static_cast<std::uint32_t>(rows * width * 4),
                                  reinterpret_cast<const std::uint8_t*>(frame.data() + top * width));
                }
                xcb_flush(c);
                break;
            }
            case XCB_BUTTON_RELEASE: {
                if (!paste) {
                    sendKey(c, XCB_KEY_PRESS, letterKey);
                    sendKey(c, XCB_KEY_RELEASE, letterKey);
                    xcb_flush(c);
                    break;
                }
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
    if (letterKey != 0) {
        bindKeycode(c, letterKey, 0);
        x11::takeReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // applied before we go
    }
    return 0;
}
