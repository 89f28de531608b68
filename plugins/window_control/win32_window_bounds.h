// The window's size and position as the interface names them, in logical pixels at the window's
// DPI: the size limits, every resize kept inside the work area of the window's monitor, and the
// tracking sizes the system asks for while the user resizes.
#pragma once

#include <windows.h>

#include <string>

#include "window_geometry.h"
#include "work_area_fit.h"

namespace plugins {

class WindowBounds {
public:
    // Sets one limit, then brings the current size within the limits.
    bool setLimit(HWND window, SizeLimit limit, const common::LogicalSize& size, std::string& error);
    // The size within the limits, and the window within its work area.
    bool resize(HWND window, const common::LogicalSize& size, std::string& error);
    // Where the interface places the window it takes as it is: a later shrink returns there.
    bool moveTo(HWND window, const common::LogicalPoint& position, std::string& error);
    bool read(HWND window, common::LogicalRect& bounds, std::string& error) const;

    // WM_GETMINMAXINFO: the limits at the window's scale, the minimum no larger than the work area.
    void trackingSizes(HWND window, MINMAXINFO& info) const;

private:
    bool resizeWithinWorkArea(HWND window, common::PhysicalSize size, std::string& error);

    SizeLimits _limits;
    PositionBeforeFit _positionBeforeFit;
};

}  // namespace plugins
