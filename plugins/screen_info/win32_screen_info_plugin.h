// Native half of the screen-information facility: installs the "screen_info" channel.
#pragma once

#include "win32/plugin_registrar.h"

namespace plugins {

void registerScreenInfoPlugin(win32::PluginRegistrar& registrar);

}  // namespace plugins
