// What the accessibility bridge serves of one keyboard window, on the bridge's own thread: the
// latest tree, where the window is on the screen, and how a press reaches the main thread.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/geometry.h"
#include "runtime/accessibility_tree.h"

namespace atspi {

class AccessibleWindowModel {
public:
    // `press` is called on the bridge's thread with the id of the node to press; it must hand
    // the press to the main thread.
    AccessibleWindowModel(xcb_connection_t* connection, xcb_window_t view, xcb_window_t topLevel,
                          std::function<void(std::uint64_t)> press);

    const runtime::AccessibilityTree& tree() const { return *_tree; }
    void setTree(std::shared_ptr<const runtime::AccessibilityTree> tree) { _tree = std::move(tree); }

    // The top-level window's title (UTF-8), as the window manager shows it.
    std::string title() const;
    // The top-level window on the screen (physical pixels); all zero when it cannot be read.
    common::PhysicalRect topLevelOnScreen() const;
    // Where the view's top-left corner is on the screen, and relative to the top-level window.
    common::PhysicalRect viewOnScreen() const;
    common::PhysicalRect viewInTopLevel() const;

    void press(std::uint64_t id) const { _press(id); }

private:
    common::PhysicalRect translate(xcb_window_t window, xcb_window_t to) const;

    xcb_connection_t* _connection;
    xcb_window_t _view;
    xcb_window_t _topLevel;
    std::function<void(std::uint64_t)> _press;
    std::shared_ptr<const runtime::AccessibilityTree> _tree;
};

}  // namespace atspi
