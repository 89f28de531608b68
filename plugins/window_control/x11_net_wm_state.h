// The window's _NET_WM_STATE flags (above, full screen, maximised, skip taskbar): before the
// window is mapped they are written to its property, which the window manager reads at map;
// while mapped under a window manager they are asked of it with the client message the EWMH
// prescribes, since it alone may change them then. Beside them the ICCCM's iconic state:
// minimised, and the request to minimise.
#pragma once

#include <xcb/xcb.h>

#include <string>
#include <vector>

namespace x11 {
class Connection;
}

namespace plugins {

class X11NetWmState {
public:
    X11NetWmState(x11::Connection& connection, xcb_window_t window) : _connection(connection), _window(window) {}

    // The flags as the property holds them now.
    std::vector<xcb_atom_t> read() const;
    bool has(const char* state) const;
    // Sets or clears one or two flags (maximising takes both axes at once).
    void set(bool on, const char* state, const char* secondState = nullptr);

    // WM_STATE says IconicState.
    bool iconic() const;
    // Asks the window manager to minimise the window (WM_CHANGE_STATE).
    void iconify();

    // A window manager runs (it names its check window on the root).
    bool windowManagerRuns() const;
    // The running window manager lists `atom` in _NET_SUPPORTED.
    bool windowManagerSupports(const char* atom) const;
    bool mapped() const;

private:
    void write(const std::vector<xcb_atom_t>& states) const;

    x11::Connection& _connection;
    xcb_window_t _window;
};

}  // namespace plugins
