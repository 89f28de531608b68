#include "x11_window_control_plugin.h"

#include <memory>

#include "messenger/method_channel.h"
#include "x11_window_control.h"

namespace plugins {

void registerX11WindowControlPlugin(x11::PluginRegistrar& registrar) {
    // Lives as long as the registrar's messenger holds its handler: until the engine goes.
    auto control = std::make_shared<X11WindowControl>(registrar);
    messenger::MethodChannel(registrar.messenger(), "window_control")
        .setMethodCallHandler([control](const codec::MethodCall& call, std::unique_ptr<messenger::MethodResult> result) {
            control->handle(call, *result);
        });
}

}  // namespace plugins
