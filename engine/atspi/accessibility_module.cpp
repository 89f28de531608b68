/*
 * Exports the bridge's start under an unmangled C name for lookup by symbol, releasing the new
 * bridge to the caller.
 */
#include "atspi/accessibility_module.h"

extern "C" __attribute__((visibility("default"))) atspi::AccessibilityBridge* dorvanexStartAccessibilityBridge(
    xcb_connection_t* connection, xcb_window_t view, xcb_window_t topLevel, atspi::AccessibilityBridge::Press press,
    atspi::AccessibilityBridge::Log log) {
    return atspi::AccessibilityBridge::start(connection, view, topLevel, std::move(press), std::move(log)).release();
}
