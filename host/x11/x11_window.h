// The X11 host's top-level window, and what sets it apart from an ordinary one: it never takes
// the keyboard focus (WM_HINTS input = False, no WM_TAKE_FOCUS, a user time of 0 so nothing
// focuses it at map), so the user's editor keeps it while the keys are clicked. It is a
// utility window without decorations, named "Dorvanex" with its class, process id and icon,
// created at a fixed size; its subclass fills it with one child.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "common/geometry.h"
#include "x11/x11_connection.h"

class X11Window {
public:
    // The atoms create() sets the window's properties with, for Connection::internAtoms.
    static constexpr std::string_view atomNames[] = {"UTF8_STRING",
                                                     "_NET_WM_NAME",
                                                     "WM_DELETE_WINDOW",
                                                     "WM_PROTOCOLS",
                                                     "_NET_WM_USER_TIME",
                                                     "_NET_WM_WINDOW_TYPE",
                                                     "_NET_WM_WINDOW_TYPE_UTILITY",
                                                     "_NET_WM_PID",
                                                     "_NET_WM_ICON"};

    X11Window(x11::Connection& connection, unsigned dpi);
    virtual ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    // `origin` and `size` in logical pixels, scaled by the DPI / 96 and truncated. Creates the
    // window unmapped with its properties, then runs onCreated.
    bool create(const std::string& title, common::LogicalPoint origin, common::LogicalSize size);
    // Maps the window; returns whether it was mapped before.
    bool show();
    // Runs onDestroyed, then destroys the native window; with quit-on-close the program ends.
    void destroy();
    void setQuitOnClose(bool quit) { _quitOnClose = quit; }
    // The window was closed while quit-on-close was set: the main loop ends.
    bool quitRequested() const { return _quitRequested; }

    xcb_window_t window() const { return _window; }
    unsigned dpi() const { return _dpi; }
    double scale() const;
    common::PhysicalSize clientSize() const { return _clientSize; }

    // Its own events (close, size); subclasses offer the rest to what they hold first.
    virtual bool handleEvent(const xcb_generic_event_t& event);
    // When the loop must call onWakeTime; nothing while the window waits for no time.
    virtual std::optional<std::chrono::steady_clock::time_point> wakeTime() const { return std::nullopt; }
    virtual void onWakeTime() {}

protected:
    virtual bool onCreated() { return true; }
    virtual void onDestroyed() {}
    // The window's size changed (physical pixels).
    virtual void onResized(common::PhysicalSize) {}

    x11::Connection& connection() { return _connection; }
    // The desktop's scale changed to `dpi`: the window goes to `placed` (physical pixels), its
    // size limits for the window manager re-scaled with it.
    void rescaleTo(unsigned dpi, const common::PhysicalRect& placed);
    // Moves the window's top-left to x, y (physical pixels on the root window).
    void moveTo(long x, long y);

private:
    void setProperties(const std::string& title, common::PhysicalSize size);

    x11::Connection& _connection;
    unsigned _dpi;
    xcb_window_t _window = 0;
    common::PhysicalSize _clientSize;
    bool _mapped = false;
    bool _quitOnClose = false;
    bool _quitRequested = false;
};
