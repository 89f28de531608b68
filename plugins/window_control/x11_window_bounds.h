// The window's size and position as the interface names them, in logical pixels at the view's
// scale: the size limits and whether the user may resize, both told to the window manager as
// WM_NORMAL_HINTS, and every resize kept inside the work area of the window's monitor.
#pragma once

#include <optional>

#include "window_geometry.h"
#include "work_area_fit.h"
#include "x11/plugin_registrar.h"

namespace plugins {

class X11WindowBounds {
public:
    explicit X11WindowBounds(x11::PluginRegistrar& registrar) : _registrar(registrar) {}

    // Sets one limit, then brings the current size within the limits.
    void setLimit(SizeLimit limit, const common::LogicalSize& size);
    // The size within the limits, and the window within its work area.
    void resize(const common::LogicalSize& size);
    // Where the interface places the window it takes as it is: a later shrink returns there.
    void moveTo(const common::LogicalPoint& position);
    void setResizable(bool resizable);
    bool isResizable() const { return _resizable; }

    // The size last asked for (the window manager may grant it later), else the window's own.
    common::LogicalSize size() const;
    // nullopt when the X server does not say.
    std::optional<common::LogicalPoint> position() const;

private:
    // Every resize goes through here: the size within the limits, the window within its
    // monitor's work area, then the hints that let the window manager grant it.
    void resizeWithinWorkArea(common::PhysicalSize size);
    // WM_NORMAL_HINTS from the limits and whether the user may resize: fixed means min = max.
    void writeSizeHints();
    common::PhysicalSize currentSize() const;
    // The last request was made at another pixel ratio: the host has re-scaled the window since,
    // so the request is taken at the new ratio, and where it stood before a fit no longer counts.
    void followScale();

    x11::PluginRegistrar& _registrar;
    SizeLimits _limits;
    bool _resizable = false;  // the host creates the window at a fixed size
    std::optional<common::PhysicalSize> _requestedSize;
    double _requestedRatio = 0;  // the pixel ratio _requestedSize was asked at
    PositionBeforeFit _positionBeforeFit;
};

}  // namespace plugins
