// What the key tests watch of the server's keymap from a client of their own: the keymap changes
// every client hears of, and spare keycodes taken away as another program would take them.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>

namespace x11::testing {

// Counts XKB's MapNotify events on a connection of its own: what every client that follows the
// keymap reads again.
class KeymapChangeWatch {
public:
    explicit KeymapChangeWatch(const std::string& display);
    ~KeymapChangeWatch();
    KeymapChangeWatch(const KeymapChangeWatch&) = delete;
    KeymapChangeWatch& operator=(const KeymapChangeWatch&) = delete;

    // How many arrived since the last call (every request sent before the call is in).
    int count();

private:
    xcb_connection_t* _connection;
    std::uint8_t _eventBase = 0;
};

// Binds F14 (with xmodmap) to every keycode with no symbols but the `keep` highest; returns how
// many it took.
int fillSpareKeycodes(xcb_connection_t* connection, int keep);

}  // namespace x11::testing
