#pragma once
// What the Linux bench programs share: one xcb connection with its first screen, interned
// atoms, the monotonic clock they all stamp events with, and the core keymap lookups.
#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// CLOCK_MONOTONIC in nanoseconds: the clicker (another process) reads the same clock.
std::int64_t monotonicNanoseconds();

class X11Connection {
public:
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool isOpen() const { return _connection != nullptr && !xcb_connection_has_error(_connection); }
    xcb_connection_t* get() const { return _connection; }
    xcb_screen_t* screen() const { return _screen; }
    xcb_atom_t atom(const char* name);

    // A top-level window with a title, not yet mapped.
    xcb_window_t createWindow(int x, int y, int width, int height, const std::string& title, std::uint32_t eventMask);
    // Reads the core keyboard mapping again (after a MappingNotify).
    void loadKeymap();
    // The first keycode whose keysyms include `keysym`, or 0.
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym) const;
    // The first keysym of `keycode`, or 0.
    xcb_keysym_t keysymOf(xcb_keycode_t keycode) const;

private:
    xcb_connection_t* _connection = nullptr;
    xcb_screen_t* _screen = nullptr;
    xcb_keycode_t _minKeycode = 0;
    int _keysymsPerKeycode = 0;
    std::vector<xcb_keysym_t> _keysyms;
};

}  // namespace bench
