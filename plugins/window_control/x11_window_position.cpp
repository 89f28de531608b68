#include "x11_window_position.h"

#include <cstdlib>

#include "x11/x11_connection.h"

namespace plugins {

std::optional<WindowOrigin> windowOrigin(x11::Connection& connection, xcb_window_t window) {
    xcb_connection_t* c = connection.get();
    xcb_translate_coordinates_reply_t* reply =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, connection.root(), 0, 0), nullptr);
    if (reply == nullptr) return std::nullopt;
    const WindowOrigin origin{reply->dst_x, reply->dst_y};
    std::free(reply);
    return origin;
}

std::optional<WindowGeometry> windowGeometry(x11::Connection& connection, xcb_window_t window) {
    xcb_connection_t* c = connection.get();
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (geometry == nullptr) return std::nullopt;
    const int width = geometry->width;
    const int height = geometry->height;
    std::free(geometry);
    const std::optional<WindowOrigin> origin = windowOrigin(connection, window);
    if (!origin) return std::nullopt;
    return WindowGeometry{origin->x, origin->y, width, height};
}

}  // namespace plugins
