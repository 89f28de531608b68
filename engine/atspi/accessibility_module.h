// The accessibility bridge as a module of its own (data/atspi_bridge.so): ATK, its AT-SPI bridge,
// GLib and D-Bus are loaded only once a keyboard has something to tell assistive technology and
// the display has an accessibility bus to tell it on (x11/accessibility_bus_watch.h), after its
// first frame, so the program's start does not pay for eighteen more libraries.
// The program and the module are built together, so C++ types cross between them as they are.
#pragma once

#include <xcb/xcb.h>

#include <memory>

#include "atspi/accessibility_bridge.h"

extern "C" {

inline constexpr char accessibilityModuleStartSymbol[] = "dorvanexStartAccessibilityBridge";

// AccessibilityBridge::start; the caller owns the result (nullptr: nothing is served).
using AccessibilityModuleStart = atspi::AccessibilityBridge* (*)(xcb_connection_t* connection, xcb_window_t view,
                                                                 xcb_window_t topLevel,
                                                                 atspi::AccessibilityBridge::Press press,
                                                                 atspi::AccessibilityBridge::Log log);
}
