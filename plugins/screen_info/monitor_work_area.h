// A monitor's visible area on X11: the window manager publishes one work area for the whole
// desktop (_NET_WORKAREA), so each monitor's is its share of that; without one (no window
// manager) it is the whole monitor. Pure.
#pragma once

#include <optional>

#include "monitor_description.h"

namespace plugins {

// `monitor` ∩ `desktopWorkArea`; `monitor` itself when there is no work area or the two do not
// meet (a work area that misses a monitor says nothing about it).
common::PhysicalRect monitorWorkArea(const common::PhysicalRect& monitor,
                                     const std::optional<common::PhysicalRect>& desktopWorkArea);

}  // namespace plugins
