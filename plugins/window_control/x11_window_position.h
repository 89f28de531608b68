// Where the top-level window stands on the root window and how large it is, whether a window
// manager has put it in a frame or not.
#pragma once

#include <xcb/xcb.h>

#include <optional>

#include "common/geometry.h"

namespace x11 {
class Connection;
}

namespace plugins {

// On the root window.
std::optional<common::PhysicalPoint> windowOrigin(x11::Connection& connection, xcb_window_t window);
std::optional<common::PhysicalRect> windowGeometry(x11::Connection& connection, xcb_window_t window);

}  // namespace plugins
