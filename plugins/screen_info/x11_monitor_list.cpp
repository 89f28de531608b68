#include "x11_monitor_list.h"

#include <xcb/randr.h>

#include "monitor_work_area.h"
#include "placeable_monitors.h"
#include "x11/window_property.h"
#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"

namespace plugins {

using common::PhysicalRect;

namespace {

// A CARDINAL property of the root window.
std::vector<std::uint32_t> rootCardinals(x11::Connection& connection, const char* name) {
    return x11::read32BitProperty(connection, connection.root(), connection.atom(name), XCB_ATOM_CARDINAL);
}

}  // namespace

std::optional<PhysicalRect> desktopWorkArea(x11::Connection& connection) {
    const std::vector<std::uint32_t> areas = rootCardinals(connection, "_NET_WORKAREA");
    if (areas.size() < 4) return std::nullopt;
    const std::vector<std::uint32_t> current = rootCardinals(connection, "_NET_CURRENT_DESKTOP");
    std::size_t desktop = current.empty() ? 0 : current[0];
    if ((desktop + 1) * 4 > areas.size()) desktop = 0;
    // Added up in 64 bits, then cut to int: the window manager's numbers are not checked.
    const auto at = [&](std::size_t i) {
        return static_cast<long long>(static_cast<std::int32_t>(areas[desktop * 4 + i]));
    };
    return PhysicalRect{static_cast<int>(at(0)), static_cast<int>(at(1)), static_cast<int>(at(0) + at(2)),
                        static_cast<int>(at(1) + at(3))};
}

std::vector<MonitorDescription> x11Monitors(x11::Connection& connection, unsigned dpi) {
    xcb_connection_t* c = connection.get();
    const std::optional<PhysicalRect> work = desktopWorkArea(connection);
    std::vector<MonitorDescription> monitors;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr != nullptr && randr->present) {
        const auto reply =
            x11::takeReply(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, connection.root(), 1), nullptr));
        if (reply != nullptr) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t& info = *it.data;
                MonitorDescription monitor;
                monitor.id = connection.atomName(info.name);
                monitor.bounds = PhysicalRect::fromOriginAndSize(info.x, info.y, info.width, info.height);
                monitor.work = monitorWorkArea(monitor.bounds, work);
                monitor.dpi = dpi;
                monitor.primary = info.primary != 0;
                monitors.push_back(std::move(monitor));
            }
        }
    }
    // Without RandR (or a server that lists no monitor), or when no monitor can hold the keyboard
    // (`xrandr --setmonitor` makes any size), the screen is the one monitor.
    const xcb_screen_t* screen = connection.screen();
    MonitorDescription wholeScreen;
    wholeScreen.id = "screen";
    wholeScreen.bounds = {0, 0, screen->width_in_pixels, screen->height_in_pixels};
    wholeScreen.work = monitorWorkArea(wholeScreen.bounds, work);
    wholeScreen.dpi = dpi;
    monitors = placeableMonitors(std::move(monitors), wholeScreen);
    bool anyPrimary = false;
    for (const MonitorDescription& monitor : monitors) anyPrimary = anyPrimary || monitor.primary;
    // RandR leaves the primary unset until someone chooses one; the first then stands for it.
    if (!anyPrimary) monitors.front().primary = true;
    return monitors;
}

}  // namespace plugins
