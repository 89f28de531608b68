/*
 * Fetches a 32-bit property in one round trip and copies its items out before the reply is freed.
 */
#include "x11/window_property.h"

#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"

namespace x11 {

std::vector<std::uint32_t> read32BitProperty(Connection& connection, xcb_window_t window, xcb_atom_t property,
                                             xcb_atom_t type) {
    if (property == XCB_ATOM_NONE) return {};
    xcb_connection_t* c = connection.get();
    const auto reply =
        takeReply(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr));
    if (reply == nullptr || reply->format != 32) return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, hence the division: 12 bytes give 3 items.
    return std::vector<std::uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

}  // namespace x11
