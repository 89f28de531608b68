// Without a window manager nothing keeps the keyboard above other windows: a window mapped or
// raised later covers it and takes the clicks. While no window manager runs, the keyboard is
// raised again when another top-level window is mapped or raised above it (menus, tooltips and
// other override-redirect windows are left above it, as their owners expect). A window that keeps
// coming back above the keyboard (another program that stays on top) is left there after a few
// raises, so the two never raise each other without end.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <set>

#include "x11/x11_connection.h"

// How many raises a window may cause within `span` before it is left above the keyboard.
class RaiseBudget {
public:
    static constexpr int raisesPerSpan = 3;
    static constexpr std::chrono::milliseconds span{1000};

    // Whether the keyboard may be raised above `window` at `now`; counts the raise when it may.
    bool allow(xcb_window_t window, std::chrono::steady_clock::time_point now);
    // `window` is gone: should its id come back, it is a new window.
    void forget(xcb_window_t window);

private:
    xcb_window_t _window = 0;  // the window of the latest raises
    std::chrono::steady_clock::time_point _spanStart;
    int _raises = 0;
    std::set<xcb_window_t> _givenUp;
};

class NoWindowManagerStacking {
public:
    // Selects the root's substructure events when no window manager runs now.
    NoWindowManagerStacking(x11::Connection& connection, xcb_window_t keyboard);

    // Sees the root's children mapped, configured and destroyed; never takes an event.
    void handleEvent(const xcb_generic_event_t& event);

private:
    enum class Mapped { yes, unknown };
    // Raises the keyboard when `window` shows above it.
    void raiseAbove(xcb_window_t window, Mapped mapped);

    x11::Connection& _connection;
    xcb_window_t _keyboard;
    RaiseBudget _budget;
};
