// What the key tests watch of the server's keymap from a client of their own: the keymap changes
// every client hears of, and spare keycodes taken away as another program would take them.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>

namespace x11::testing {

// The XKB notification a watch counts: a change of the keymap (what every client that follows the
// keymap reads again), or the core keyboard's map replaced by another device's.
enum class KeymapChange { map, newKeyboard };

// Counts one kind of XKB notification on a connection of its own.
class KeymapChangeWatch {
public:
    explicit KeymapChangeWatch(const std::string& display, KeymapChange kind = KeymapChange::map);
    ~KeymapChangeWatch();
    KeymapChangeWatch(const KeymapChangeWatch&) = delete;
    KeymapChangeWatch& operator=(const KeymapChangeWatch&) = delete;

    // How many arrived since the last call (every request sent before the call is in).
    int count();

private:
    xcb_connection_t* _connection;
    std::uint8_t _eventBase = 0;
    std::uint8_t _xkbType = 0;
};

// Binds F14 (with xmodmap) to every keycode with no symbols but the `keep` highest; returns how
// many it took.
int fillSpareKeycodes(xcb_connection_t* connection, int keep);

}  // namespace x11::testing
