#include "x11_window_control_plugin.h"

#include <memory>

#include "window_control_methods.h"
#include "x11_window_control.h"

namespace plugins {

void registerX11WindowControlPlugin(x11::PluginRegistrar& registrar) {
    // Lives as long as the registrar's messenger holds its handler: until the engine goes.
    installWindowControlChannel(registrar.messenger(), std::make_shared<X11WindowControl>(registrar));
}

}  // namespace plugins
