/*
 * Asks the X server for the pointer's position and the window's geometry, has summonedPosition
 * choose a new top-left from them, and sends the move as one configure request. Nothing is kept
 * between calls, so each decision rests on fresh reads.
 */
#include "x11_pointer_centring.h"

#include <cstdint>
#include <optional>

#include "monitor_centring.h"
#include "screen_info/x11_monitor_list.h"
#include "window_control/x11_window_position.h"
#include "x11/xcb_reply.h"

namespace {

std::optional<common::PhysicalPoint> pointerPosition(x11::Connection& connection) {
    xcb_connection_t* c = connection.get();
    const auto reply = x11::takeReply(xcb_query_pointer_reply(c, xcb_query_pointer(c, connection.root()), nullptr));
    // With the pointer on another screen of the display, root_x and root_y count from that
    // screen's root and cannot be compared with this one's monitors.
    if (!reply || reply->same_screen == 0) return std::nullopt;
    return common::PhysicalPoint{reply->root_x, reply->root_y};
}

}  // namespace

bool summonToPointerMonitor(x11::Connection& connection, xcb_window_t window, unsigned dpi) {
    const std::optional<common::PhysicalPoint> pointer = pointerPosition(connection);
    const std::optional<common::PhysicalRect> geometry = plugins::windowGeometry(connection, window);
    if (!pointer || !geometry) return false;
    // The rule works in physical pixels; the DPI says only which monitors can hold the keyboard.
    const std::optional<common::PhysicalPoint> target =
        summonedPosition(plugins::x11Monitors(connection, dpi), *pointer, *geometry);
    // An empty target sends no request, and the call still reports success.
    if (!target) return true;
    const std::int32_t values[] = {static_cast<std::int32_t>(target->x), static_cast<std::int32_t>(target->y)};
    xcb_configure_window(connection.get(), window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    connection.flush();
    return true;
}
