// The "window_control" channel's platform half on the X11 host's top-level window
// (window_control_methods.h answers the calls), through ICCCM and EWMH: size limits are
// WM_NORMAL_HINTS, always-on-top and the window states are _NET_WM_STATE, the caption is the
// Motif hints' and close asks the window to close as the window manager would
// (WM_DELETE_WINDOW).
//
// Nothing here may give the window the focus: showing only maps it (its WM_HINTS refuse input),
// and a drag is a move, never a click on a frame (x11_pointer_drag.h).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "window_platform.h"
#include "x11/plugin_registrar.h"
#include "x11_net_wm_state.h"
#include "x11_pointer_drag.h"
#include "x11_window_background.h"
#include "x11_window_bounds.h"
#include "x11_window_frame.h"

namespace plugins {

// The atoms the window's frame, states and bounds are read and set by, for
// Connection::internAtoms.
inline constexpr std::string_view x11WindowControlAtomNames[] = {"_MOTIF_WM_HINTS",
                                                                 "_NET_WM_NAME",
                                                                 "UTF8_STRING",
                                                                 "_NET_WM_STATE",
                                                                 "_NET_WM_STATE_FULLSCREEN",
                                                                 "_NET_WM_STATE_MAXIMIZED_VERT",
                                                                 "_NET_WM_STATE_MAXIMIZED_HORZ",
                                                                 "_NET_WM_STATE_SKIP_TASKBAR",
                                                                 "_NET_WM_STATE_ABOVE",
                                                                 "WM_STATE",
                                                                 "_NET_SUPPORTING_WM_CHECK",
                                                                 "_NET_SUPPORTED"};

class X11WindowControl : public WindowPlatform {
public:
    explicit X11WindowControl(x11::PluginRegistrar& registrar);

    bool hasWindow() const override { return _window != XCB_WINDOW_NONE; }
    bool showsWithFirstFrame() const override { return !_registrar.windowShown(); }

    Step setTitleBarHidden(bool hidden) override;
    Step setResizable(bool resizable) override;
    bool isResizable() const override { return _bounds.isResizable(); }
    Step setTitle(const std::string& title) override;
    void setSkipTaskbar(bool skip) override;
    Step setAlwaysOnTop(bool onTop) override;
    bool isAlwaysOnTop() const override;

    bool isIn(State state) const override;
    Step setState(State state, bool on) override;

    Step setSizeLimit(SizeLimit limit, const common::LogicalSize& size) override;
    Step resize(const common::LogicalSize& size) override;
    Step moveTo(const common::LogicalPoint& position) override;
    Reading<common::LogicalSize> size() const override { return _bounds.size(); }
    Reading<common::LogicalPoint> position() const override;

    void setBackground(std::uint32_t argb) override { _background.set(argb); }
    Step startDragging() override;
    Step close() override;
    // Sends what the call asked of the server.
    void callAnswered() override;

private:
    x11::PluginRegistrar& _registrar;
    x11::Connection& _connection;
    const xcb_window_t _window;
    X11NetWmState _state;
    X11WindowFrame _frame;
    X11WindowBounds _bounds;
    X11WindowBackground _background;
    X11PointerDrag _drag;
};

}  // namespace plugins
