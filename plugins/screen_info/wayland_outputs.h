// The compositor's outputs as the plug-ins see them on Wayland: each output's rectangle in the
// compositor's logical space (whole pixels, its mode divided by its integer scale), and the one
// the keyboard's surface is on.
#pragma once

#include <optional>
#include <vector>

#include "monitor_description.h"
#include "wayland/plugin_registrar.h"
#include "wayland/wayland_connection.h"

namespace plugins {

// Logical pixels of the compositor's space, as whole pixels.
common::PhysicalRect waylandOutputRect(const wayland::Output& output);

// The outputs as monitors: bounds and work area the whole output (a client learns nothing of the
// panels' reserved zones), the DPI its scale × 96, the first one primary (Wayland names none).
// Physical pixels, as the display conversion expects.
std::vector<MonitorDescription> waylandMonitors(const wayland::Connection& connection);

// The output the keyboard's surface is on; before it shows, the first one; nullptr without any.
const wayland::Output* keyboardOutput(wayland::PluginRegistrar& registrar);

}  // namespace plugins
