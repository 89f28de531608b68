// Where the top-level window stands on the root window and how large it is, whether a window
// manager has put it in a frame or not.
#pragma once

#include <xcb/xcb.h>

#include <optional>

namespace x11 {
class Connection;
}

namespace plugins {

struct WindowOrigin {
    int x = 0;
    int y = 0;
};

struct WindowGeometry {
    int x = 0;  // on the root window
    int y = 0;
    int width = 0;
    int height = 0;
};

std::optional<WindowOrigin> windowOrigin(x11::Connection& connection, xcb_window_t window);
std::optional<WindowGeometry> windowGeometry(x11::Connection& connection, xcb_window_t window);

}  // namespace plugins
