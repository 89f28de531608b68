// Native half of the window-management facility for the Wayland host: installs the
// "window_control" channel and acts on the registrar's layer surface.
#pragma once

#include "wayland/plugin_registrar.h"

namespace plugins {

void registerWaylandWindowControlPlugin(wayland::PluginRegistrar& registrar);

}  // namespace plugins
