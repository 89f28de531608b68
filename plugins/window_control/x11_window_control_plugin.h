// Native half of the window-management facility for the X11 host: installs the
// "window_control" channel and acts on the registrar's top-level window.
#pragma once

#include "x11/plugin_registrar.h"

namespace plugins {

void registerX11WindowControlPlugin(x11::PluginRegistrar& registrar);

}  // namespace plugins
