#include "x11_window_position.h"

#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"

namespace plugins {

std::optional<WindowOrigin> windowOrigin(x11::Connection& connection, xcb_window_t window) {
    xcb_connection_t* c = connection.get();
    const auto reply = x11::takeReply(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, connection.root(), 0, 0), nullptr));
    if (reply == nullptr) return std::nullopt;
    return WindowOrigin{reply->dst_x, reply->dst_y};
}

std::optional<WindowGeometry> windowGeometry(x11::Connection& connection, xcb_window_t window) {
    xcb_connection_t* c = connection.get();
    const auto geometry = x11::takeReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (geometry == nullptr) return std::nullopt;
    const std::optional<WindowOrigin> origin = windowOrigin(connection, window);
    if (!origin) return std::nullopt;
    return WindowGeometry{origin->x, origin->y, geometry->width, geometry->height};
}

}  // namespace plugins
