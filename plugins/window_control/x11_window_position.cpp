#include "x11_window_position.h"

#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"

namespace plugins {

std::optional<common::PhysicalPoint> windowOrigin(x11::Connection& connection, xcb_window_t window) {
    xcb_connection_t* c = connection.get();
    const auto reply = x11::takeReply(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, connection.root(), 0, 0), nullptr));
    if (reply == nullptr) return std::nullopt;
    return common::PhysicalPoint{reply->dst_x, reply->dst_y};
}

std::optional<common::PhysicalRect> windowGeometry(x11::Connection& connection, xcb_window_t window) {
    xcb_connection_t* c = connection.get();
    const auto geometry = x11::takeReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (geometry == nullptr) return std::nullopt;
    const std::optional<common::PhysicalPoint> origin = windowOrigin(connection, window);
    if (!origin) return std::nullopt;
    return common::PhysicalRect::fromOriginAndSize(*origin, {geometry->width, geometry->height});
}

}  // namespace plugins
