// Native half of the window-management facility: installs the "window_control" channel and
// acts on the registrar's top-level window.
#pragma once

#include "win32/plugin_registrar.h"

namespace plugins {

void registerWindowControlPlugin(win32::PluginRegistrar& registrar);

}  // namespace plugins
