// The window the Linux bench types into. It takes the X input focus once mapped and prints one
// line per arrival, stamped with CLOCK_MONOTONIC (the clicker's clock):
//   ready WINDOW                     mapped and focused
//   paste NANOSECONDS HEXBYTES       Ctrl+V received and the CLIPBOARD's UTF8_STRING read
//   paste-failed NANOSECONDS         Ctrl+V received but the owner gave nothing
//   key NANOSECONDS KEYSYM           any other key press (not a modifier)
//
//   paste_target [X Y]      (default 20 700; runs until killed or its standard input closes)
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "x11/event_type.h"
#include "x11/xcb_reply.h"
#include "x11_connection.h"

namespace {

// The lower-case letter is enough, because keysymOf() gives the first keysym of a key whatever
// Shift or Caps Lock say.
constexpr xcb_keysym_t keysymV = 0x76;
constexpr std::uint16_t controlMask = XCB_MOD_MASK_CONTROL;

bool isModifier(xcb_keysym_t keysym) {
    // Both ends of each range count: 0xffe1 and 0xffee are modifiers, 0xffef is not. Without this
    // test the Control pressed before V would print a key line of its own.
    return (keysym >= 0xffe1 && keysym <= 0xffee) || keysym == 0xff7e || (keysym >= 0xfe01 && keysym <= 0xfe13);
}

}  // namespace

int main(int argc, char** argv) {
    // A position needs both numbers; with a single argument both defaults stand.
    const int x0 = argc >= 3 ? std::atoi(argv[1]) : 20;
    const int y0 = argc >= 3 ? std::atoi(argv[2]) : 700;
    bench::X11Connection x;
    if (!x.isOpen()) {
        std::fprintf(stderr, "paste_target: cannot open the X display\n");
        return 1;
    }
    xcb_connection_t* c = x.get();
    const xcb_atom_t clipboard = x.atom("CLIPBOARD");
    const xcb_atom_t utf8 = x.atom("UTF8_STRING");
    const xcb_atom_t pasted = x.atom("DORVANEX_BENCH_PASTE");
    xcb_window_t window = x.createWindow(x0, y0, 300, 120, "Dorvanex paste target",
                                         XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    xcb_map_window(c, window);
    xcb_flush(c);
    // Line buffering sends each line on at its newline even into a pipe, where full buffering
    // would hold it back. It has to be set before the first line is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        // The queue is emptied before poll() sleeps: xcb may have read events off the socket while
        // it waited for a reply, and poll() would not wake for those.
        const auto event = x11::takeReply(xcb_poll_for_event(c));
        if (event == nullptr) {
            // A null event means either an empty queue or a broken connection, and only this check
            // tells them apart.
            if (xcb_connection_has_error(c)) {
                return 1;
            }
            if (poll(fds, 2, -1) < 0) {
                return 1;
            }
            if (fds[1].revents & (POLLHUP | POLLERR)) {
                return 0;
            }
            if (fds[1].revents & POLLIN) {
                char buffer[64];
                // Input is read just to notice its end; the bytes themselves are dropped.
                if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                    return 0;
                }
            }
            continue;
        }
        // Taken before the event is handled, so key and paste-failed lines carry the time of
        // arrival here, not the server's time.
        const std::int64_t now = bench::monotonicNanoseconds();
        switch (x11::eventType(*event)) {
            case XCB_MAP_NOTIFY:
                // The server refuses focus to a window that is not viewable, hence the wait for
                // the map event.
                xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
                // The answer is dropped; waiting for it makes sure the server has handled the
                // focus request before "ready" is printed.
                x11::takeReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                std::printf("ready 0x%x\n", window);
                break;
            case XCB_KEY_PRESS: {
                auto* key = reinterpret_cast<xcb_key_press_event_t*>(event.get());
                const xcb_keysym_t keysym = x.keysymOf(key->detail);
                if (isModifier(keysym)) {
                    break;
                }
                if (keysym == keysymV && (key->state & controlMask)) {
                    // This only asks the owner to put its text into a property of this window. The
                    // answer comes later as XCB_SELECTION_NOTIFY, so no line is printed here.
                    xcb_convert_selection(c, window, clipboard, utf8, pasted, key->time);
                    // Polling for events does not send queued requests, so without the flush the
                    // loop could sleep with this one unsent.
                    xcb_flush(c);
                } else {
                    std::printf("key %lld 0x%x\n", static_cast<long long>(now), keysym);
                }
                break;
            }
            case XCB_SELECTION_NOTIFY: {
                auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
                if (notify->property == XCB_ATOM_NONE) {
                    std::printf("paste-failed %lld\n", static_cast<long long>(now));
                    break;
                }
                // The length counts 4-byte units, so at most 4096 bytes are read. The 1 after the
                // connection deletes the property once it was read to its end.
                const auto reply = x11::takeReply(xcb_get_property_reply(
                    c, xcb_get_property(c, 1, window, notify->property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
                // A second stamp, so that a paste line includes the time spent fetching the text.
                const std::int64_t read = bench::monotonicNanoseconds();
                std::string hex;
                if (reply != nullptr) {
                    const auto* bytes = static_cast<const unsigned char*>(xcb_get_property_value(reply.get()));
                    for (int i = 0; i < xcb_get_property_value_length(reply.get()); ++i) {
                        char pair[3];
                        // Two digits for each byte: the UTF-8 bytes C3 A9 become "c3a9". The third
                        // char holds the terminator.
                        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
                        hex += pair;
                    }
                }
                // An empty text and a failed read both print "-", which keeps the line at three
                // fields.
                std::printf("paste %lld %s\n", static_cast<long long>(read), hex.empty() ? "-" : hex.c_str());
                break;
            }
            case XCB_MAPPING_NOTIFY:
                // Some keyboards map a spare keycode to their letter just before they type it.
                x.loadKeymap();
                break;
            default:
                break;
        }
    }
}
