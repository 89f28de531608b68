#include "win32_window_control_plugin.h"

#include <memory>

#include "win32_window_control.h"
#include "window_control_methods.h"

namespace plugins {

void registerWindowControlPlugin(win32::PluginRegistrar& registrar) {
    // Shared by the channel handler (owned by the messenger) and the top-level delegate (owned
    // by the registrar): whichever goes last releases it.
    auto control = std::make_shared<WindowControl>(registrar);
    control->attachView(registrar.view());
    registrar.addTopLevelWindowDelegate([control](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        return control->topLevelMessage(window, message, wparam, lparam);
    });
    installWindowControlChannel(registrar.messenger(), control);
}

}  // namespace plugins
