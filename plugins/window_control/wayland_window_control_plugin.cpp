#include "wayland_window_control_plugin.h"

#include <memory>

#include "wayland_window_control.h"
#include "window_control_methods.h"

namespace plugins {

void registerWaylandWindowControlPlugin(wayland::PluginRegistrar& registrar) {
    // Lives as long as the registrar's messenger holds its handler: until the engine goes.
    installWindowControlChannel(registrar.messenger(), std::make_shared<WaylandWindowControl>(registrar));
}

}  // namespace plugins
