#include "x11/accessibility_module_loader.h"

#include <dlfcn.h>

#include "atspi/accessibility_module.h"
#include "posix/executable_directory.h"

namespace x11 {

std::string accessibilityModulePath() {
    const std::string directory = posix::executableDirectory();
    return directory.empty() ? std::string() : directory + "/data/atspi_bridge.so";
}

std::unique_ptr<atspi::AccessibilityBridge> startAccessibilityBridge(xcb_connection_t* connection, xcb_window_t view,
                                                                     xcb_window_t topLevel,
                                                                     atspi::AccessibilityBridge::Press press,
                                                                     atspi::AccessibilityBridge::Log log) {
    const std::string path = accessibilityModulePath();
    if (path.empty()) {
        log("accessibility: the program's folder cannot be read; nothing is served to assistive technology");
        return nullptr;
    }
    // Kept loaded for the life of the process: GLib's types cannot be unloaded.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr) {
        const char* why = dlerror();
        log("accessibility: " + path + " cannot be loaded (" + (why != nullptr ? why : "unknown") +
            "); nothing is served to assistive technology");
        return nullptr;
    }
    const auto start = reinterpret_cast<AccessibilityModuleStart>(dlsym(module, accessibilityModuleStartSymbol));
    if (start == nullptr) {
        log("accessibility: " + path + " has no " + accessibilityModuleStartSymbol +
            "; nothing is served to assistive technology");
        return nullptr;
    }
    return std::unique_ptr<atspi::AccessibilityBridge>(
        start(connection, view, topLevel, std::move(press), std::move(log)));
}

}  // namespace x11
