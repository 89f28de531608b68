// The window's accessibility tree as the host serves it: the window with the interface's nodes
// as its children, in reading order, each with its rectangle in physical pixels relative to the
// view. Built on the engine's loop from the nodes the interface hands over, then handed to the
// main thread as an immutable copy. Platform-free, so any host can serve it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "common/result.h"
#include "engine_api.h"

namespace runtime {

enum class AccessibleRole { button, staticText };

struct AccessibleNode {
    std::uint64_t id = 0;  // what an action request names
    AccessibleRole role = AccessibleRole::staticText;
    std::string name;           // UTF-8
    std::string description;    // UTF-8
    std::string defaultAction;  // UTF-8; empty: the node has no default action
    bool selectable = false;
    bool selected = false;
    bool offscreen = false;
    common::PhysicalRect bounds;  // physical pixels, relative to the view's top-left corner
    friend bool operator==(const AccessibleNode&, const AccessibleNode&) = default;
};

struct AccessibilityTree {
    std::vector<AccessibleNode> nodes;

    // The node that `id` names, or nullptr.
    const AccessibleNode* find(std::uint64_t id) const;
};

// Most nodes a window may have: far more than any screen shows, few enough to bound the copy.
inline constexpr std::size_t maxAccessibleNodes = 4096;

// Checks and copies the interface's nodes (logical pixels) into a tree at `pixelRatio`. Fails,
// saying why, on a null list, too many nodes, an id of 0, an unknown role, a rectangle that is
// not finite, or a text that is not UTF-8.
common::Result<AccessibilityTree, std::string> makeAccessibilityTree(const EngineSemanticsNode* nodes,
                                                                     std::size_t count, double pixelRatio);

// What a host tells assistive technology when the tree changes: `reordered` when the children
// are others (a node came, went or moved place), otherwise the positions (0-based) whose name,
// or whose state or location, changed.
struct AccessibilityChanges {
    bool reordered = false;
    std::vector<std::size_t> renamed;
    std::vector<std::size_t> restated;  // selection or visibility
    std::vector<std::size_t> moved;
    bool any() const { return reordered || !renamed.empty() || !restated.empty() || !moved.empty(); }
};

AccessibilityChanges compareAccessibilityTrees(const AccessibilityTree& before, const AccessibilityTree& after);

}  // namespace runtime
