// The keyboard's accessibility tree on the AT-SPI accessibility bus, for screen readers (Orca),
// voice control and switch access on Linux: the window as an application with its frame, and
// the tree's nodes as its children, served through ATK and its AT-SPI bridge on a thread of the
// bridge's own that runs GLib's main loop. The interface and the engine stay platform-free:
// this reads the engine's AccessibilityTree and presses through the engine's semantics action.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/accessibility_tree.h"

namespace atspi {

class AccessibilityBridge {
public:
    using Press = std::function<void(std::uint64_t id)>;
    using Log = std::function<void(const std::string& line)>;

    // Starts serving `view` (inside `topLevel`) on the accessibility bus. `press` runs on the
    // bridge's thread and must hand the press to the main thread; `log` says why nothing is served
    // when a bus was there but could not be joined. Nothing is started (nullptr) with
    // NO_AT_BRIDGE=1, as for every toolkit, or when the session has no bus to find; one bridge
    // per process.
    static std::unique_ptr<AccessibilityBridge> start(xcb_connection_t* connection, xcb_window_t view,
                                                      xcb_window_t topLevel, Press press, Log log);
    // Leaves the bus and ends the thread. Virtual, as is present: the program calls them
    // through the object its module made (data/atspi_bridge.so).
    virtual ~AccessibilityBridge() = default;
    AccessibilityBridge(const AccessibilityBridge&) = delete;
    AccessibilityBridge& operator=(const AccessibilityBridge&) = delete;

    // Any thread: the tree now on screen; clients hear what changed as AT-SPI events.
    virtual void present(std::shared_ptr<const runtime::AccessibilityTree> tree) = 0;

protected:
    AccessibilityBridge() = default;
};

}  // namespace atspi
