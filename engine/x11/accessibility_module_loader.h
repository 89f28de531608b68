// Starts the accessibility bridge from its module, data/atspi_bridge.so beside the program,
// opened by its full path. A missing or broken module leaves the keyboard working without
// assistive technology, and says so once.
#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <string>

#include "atspi/accessibility_bridge.h"

namespace x11 {

// The module's file, by full path; empty when the program's folder cannot be read.
std::string accessibilityModulePath();

// nullptr when nothing is served: no module (`log` says why), or the bridge's own reasons.
std::unique_ptr<atspi::AccessibilityBridge> startAccessibilityBridge(xcb_connection_t* connection, xcb_window_t view,
                                                                     xcb_window_t topLevel,
                                                                     atspi::AccessibilityBridge::Press press,
                                                                     atspi::AccessibilityBridge::Log log);

}  // namespace x11
