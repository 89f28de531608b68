// The window's size and position as the interface names them, in logical pixels at the window's
// DPI: the size limits, every resize kept inside the work area of the window's monitor, and the
// tracking sizes the system asks for while the user resizes.
#pragma once

#include <windows.h>

#include <string>

#include "common/result.h"
#include "window_geometry.h"
#include "work_area_fit.h"

namespace plugins {

class WindowBounds {
public:
    // Sets one limit, then brings the current size within the limits.
    common::Result<void, std::string> setLimit(HWND window, SizeLimit limit, const common::LogicalSize& size);
    // The size within the limits, and the window within its work area.
    common::Result<void, std::string> resize(HWND window, const common::LogicalSize& size);
    // Where the interface places the window it takes as it is: a later shrink returns there.
    common::Result<void, std::string> moveTo(HWND window, const common::LogicalPoint& position);
    common::Result<common::LogicalRect, std::string> read(HWND window) const;

    // WM_GETMINMAXINFO: the limits at the window's scale, the minimum no larger than the work area.
    void trackingSizes(HWND window, MINMAXINFO& info) const;

private:
    common::Result<void, std::string> resizeWithinWorkArea(HWND window, common::PhysicalSize size);

    SizeLimits _limits;
    PositionBeforeFit _positionBeforeFit;
};

}  // namespace plugins
