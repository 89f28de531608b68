// The "window_control" channel on the X11 host's top-level window: each method found by name
// in one table, as on Windows, acting through ICCCM and EWMH: size limits are WM_NORMAL_HINTS,
// always-on-top and the window states are _NET_WM_STATE, the caption is the Motif hints' and
// close asks the window to close as the window manager would (WM_DELETE_WINDOW).
//
// Nothing here may give the window the focus: showing only maps it (its WM_HINTS refuse input),
// and a drag is a move, never a click on a frame (x11_pointer_drag.h).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codec/standard_codec.h"
#include "messenger/method_channel.h"
#include "window_geometry.h"
#include "work_area_fit.h"
#include "x11/plugin_registrar.h"
#include "x11_net_wm_state.h"
#include "x11_pointer_drag.h"

namespace plugins {

class X11WindowControl {
public:
    explicit X11WindowControl(x11::PluginRegistrar& registrar);

    // A method missing from the table is not implemented.
    void handle(const codec::MethodCall& call, messenger::MethodResult& result);

private:
    class Call;
    struct Method;
    static const Method methods[];

    enum class Limit { minimum, maximum };
    void setLimit(Limit limit, const LogicalSize& size);
    void resize(const LogicalSize& size);
    // Every resize goes through here: the size within the limits, the window within its
    // monitor's work area, then the hints that let the window manager grant it.
    void resizeTo(PhysicalSize size);
    void moveTo(const LogicalPoint& position);
    // WM_NORMAL_HINTS from the limits and whether the user may resize: fixed means min = max.
    void writeSizeHints();
    void setTitleBarHidden(bool hidden);
    bool setTitle(const std::string& title);
    void setBackground(std::uint32_t argb);
    void requestClose();
    PhysicalSize currentSize() const;

    x11::PluginRegistrar& _registrar;
    X11NetWmState _state;
    X11PointerDrag _drag;
    SizeLimits _limits;
    bool _resizable = false;  // the host creates the window at a fixed size
    std::optional<PhysicalSize> _requestedSize;  // the window manager may grant a resize later
    PositionBeforeFit _positionBeforeFit;
};

void registerX11WindowControlPlugin(x11::PluginRegistrar& registrar);

}  // namespace plugins
