// Native half of the screen-information facility: installs the "screen_info" channel.
#pragma once

#include <vector>

#include "display_conversion.h"
#include "win32/plugin_registrar.h"

namespace plugins {

// Every monitor as Win32 reports it (physical pixels), in the system's order.
std::vector<MonitorDescription> allMonitors();

void registerScreenInfoPlugin(win32::PluginRegistrar& registrar);

}  // namespace plugins
