// Native half of the screen-information facility on X11: installs the "screen_info" channel
// (RandR monitors, the window manager's work area, the pointer, the screen's scale).
#pragma once

#include "x11/plugin_registrar.h"

namespace plugins {

void registerX11ScreenInfoPlugin(x11::PluginRegistrar& registrar);

}  // namespace plugins
