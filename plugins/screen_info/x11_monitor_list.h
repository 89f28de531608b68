// The monitors of an X11 screen: RandR's monitors that can hold the keyboard at `dpi` (the
// whole screen when RandR has none, or none of them can), each with its share of the window
// manager's work area and the screen's one DPI.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "monitor_description.h"

namespace x11 {
class Connection;
}

namespace plugins {

// The root's properties the work area is read from, for Connection::internAtoms.
inline constexpr std::string_view x11WorkAreaAtomNames[] = {"_NET_WORKAREA", "_NET_CURRENT_DESKTOP"};

std::vector<MonitorDescription> x11Monitors(x11::Connection& connection, unsigned dpi);

// The window manager's work area of the current desktop (_NET_WORKAREA); nullopt without one.
std::optional<common::PhysicalRect> desktopWorkArea(x11::Connection& connection);

}  // namespace plugins
