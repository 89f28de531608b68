// Native half of the screen-information facility for the Wayland host: the compositor's outputs
// (wayland_outputs.h) and the pointer. Wayland tells a client where the pointer is only while it
// is over one of the client's own surfaces; elsewhere the reading is the centre of the output the
// compositor put the keyboard on (its current output, where the user works), so that centring
// "on the display under the pointer" centres on that output.
#pragma once

#include "wayland/plugin_registrar.h"

namespace plugins {

void registerWaylandScreenInfoPlugin(wayland::PluginRegistrar& registrar);

}  // namespace plugins
