// The window's accessibility nodes as one frame shows them: collected from the laid-out element
// tree, in reading order, each with its rectangle in view coordinates (logical pixels).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/geometry.h"
#include "toolkit/semantics.h"

namespace toolkit {

class Element;

struct SemanticsNode {
    std::uint64_t id = 0;
    SemanticsRole role = SemanticsRole::staticText;
    std::string name;
    std::string description;
    std::string defaultAction;
    bool selectable = false;
    bool selected = false;
    bool offscreen = false;  // wholly outside the view or a clipping ancestor (a scroll region)
    int order = 0;
    Rect rect;
    std::function<void()> action;  // not part of what is compared

    // Everything the host is told about the node (not the action).
    bool describesSameAs(const SemanticsNode& other) const;
};

using SemanticsNodes = std::vector<SemanticsNode>;

// Walks `root` (laid out) depth first; the first node on each path covers what is under it.
// Nodes are then ordered by `order`, ties in tree order.
SemanticsNodes collectSemantics(const Element& root, Size viewSize);

bool sameSemantics(const SemanticsNodes& a, const SemanticsNodes& b);

}  // namespace toolkit
