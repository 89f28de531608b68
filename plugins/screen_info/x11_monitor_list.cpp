#include "x11_monitor_list.h"

#include <xcb/randr.h>

#include <initializer_list>

#include "monitor_work_area.h"
#include "placeable_monitors.h"
#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"

namespace plugins {

using common::PhysicalRect;

namespace {

// CARDINAL properties of the root window, asked for together; each empty when missing.
std::vector<std::vector<std::uint32_t>> rootCardinals(x11::Connection& connection,
                                                      std::initializer_list<const char*> names) {
    xcb_connection_t* c = connection.get();
    std::vector<xcb_get_property_cookie_t> cookies;
    for (const char* name : names) {
        const xcb_atom_t atom = connection.atom(name);
        cookies.push_back(atom == XCB_ATOM_NONE
                              ? xcb_get_property_cookie_t{0}
                              : xcb_get_property(c, 0, connection.root(), atom, XCB_ATOM_CARDINAL, 0, 1024));
    }
    std::vector<std::vector<std::uint32_t>> values;
    for (const xcb_get_property_cookie_t cookie : cookies) {
        std::vector<std::uint32_t>& value = values.emplace_back();
        if (cookie.sequence == 0) continue;
        const auto reply = x11::takeReply(xcb_get_property_reply(c, cookie, nullptr));
        if (reply == nullptr || reply->format != 32) continue;
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        value.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }
    return values;
}

}  // namespace

std::optional<PhysicalRect> desktopWorkArea(x11::Connection& connection) {
    const auto properties = rootCardinals(connection, {"_NET_WORKAREA", "_NET_CURRENT_DESKTOP"});
    const std::vector<std::uint32_t>& areas = properties[0];
    if (areas.size() < 4) return std::nullopt;
    const std::vector<std::uint32_t>& current = properties[1];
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
    // The monitors are asked for first, so their answer comes while the work area is read.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    const bool haveRandr = randr != nullptr && randr->present;
    xcb_randr_get_monitors_cookie_t monitorsCookie{};
    if (haveRandr) monitorsCookie = xcb_randr_get_monitors(c, connection.root(), 1);
    const std::optional<PhysicalRect> work = desktopWorkArea(connection);
    std::vector<MonitorDescription> monitors;
    if (haveRandr) {
        const auto reply = x11::takeReply(xcb_randr_get_monitors_reply(c, monitorsCookie, nullptr));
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
