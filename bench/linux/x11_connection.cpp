/*
 * Opens an X connection, picks its default screen and keeps a copy of the core keyboard mapping
 * for lookups in both directions. The constructor does these in that order and stops early when
 * connecting fails, leaving no screen and an empty keymap, so callers check isOpen() before they
 * use the rest. loadKeymap() refreshes the first keycode, the keysyms per keycode and the flat
 * keysym list together, and both lookups compute their positions from these three.
 */
#include "x11_connection.h"

#include <cstring>
#include <ctime>

#include "x11/xcb_reply.h"

namespace bench {

std::int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

X11Connection::X11Connection() {
    int screenNumber = 0;
    _connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect() returns an object even on failure, with the error kept inside it. It still has
    // to go to xcb_disconnect(), which the destructor sees to.
    if (xcb_connection_has_error(_connection)) {
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(_connection));
    // A display such as ":0.1" gives screenNumber 1, so the iterator steps once.
    for (int i = 0; i < screenNumber && it.rem; ++i) {
        xcb_screen_next(&it);
    }
    _screen = it.data;
    loadKeymap();
}

X11Connection::~X11Connection() {
    if (_connection != nullptr) {
        xcb_disconnect(_connection);
    }
}

xcb_atom_t X11Connection::atom(const char* name) {
    // The 0 makes the server create an atom that does not exist yet. Each call waits for a round
    // trip.
    const auto reply = x11::takeReply(xcb_intern_atom_reply(
        _connection, xcb_intern_atom(_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t X11Connection::createWindow(int x, int y, int width, int height, const std::string& title,
                                         std::uint32_t eventMask) {
    xcb_window_t window = xcb_generate_id(_connection);
    // The values must follow the order of the mask's bits: the background pixel before the event
    // mask.
    const std::uint32_t values[] = {0xCCCCCC, eventMask};
    xcb_create_window(_connection, XCB_COPY_FROM_PARENT, window, _screen->root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, _screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    // The title is set a second time as UTF-8 for window managers that read _NET_WM_NAME; others
    // use WM_NAME.
    xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    return window;
}

void X11Connection::loadKeymap() {
    const xcb_setup_t* setup = xcb_get_setup(_connection);
    _minKeycode = setup->min_keycode;
    // Keycodes 8 to 255 give 248, which still fits in eight bits.
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    const auto reply = x11::takeReply(xcb_get_keyboard_mapping_reply(
        _connection, xcb_get_keyboard_mapping(_connection, _minKeycode, count), nullptr));
    // Emptied before the reply is checked, so after a failed read both lookups return 0 instead of
    // answers from the old mapping.
    _keysyms.clear();
    _keysymsPerKeycode = 0;
    if (reply == nullptr) {
        return;
    }
    _keysymsPerKeycode = reply->keysyms_per_keycode;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    // Copied, because the keysyms lie inside the reply, which is freed on return.
    _keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
}

xcb_keycode_t X11Connection::keycodeOf(xcb_keysym_t keysym) const {
    for (std::size_t i = 0; i < _keysyms.size(); ++i) {
        if (_keysyms[i] == keysym) {
            // The list holds one row of keysyms per keycode. With a first keycode of 8 and 7
            // keysyms each, position 24 is in row 3, so the result is 11.
            return static_cast<xcb_keycode_t>(_minKeycode + i / static_cast<std::size_t>(_keysymsPerKeycode));
        }
    }
    return 0;
}

xcb_keysym_t X11Connection::keysymOf(xcb_keycode_t keycode) const {
    // A keycode below the first would make the subtraction negative and the unsigned index huge.
    if (_keysymsPerKeycode == 0 || keycode < _minKeycode) {
        return 0;
    }
    // The start of the keycode's row: with a first keycode of 8 and 7 keysyms each, keycode 11
    // gives 21.
    const std::size_t index = static_cast<std::size_t>(keycode - _minKeycode) *
                              static_cast<std::size_t>(_keysymsPerKeycode);
    return index < _keysyms.size() ? _keysyms[index] : 0;
}

}  // namespace bench
