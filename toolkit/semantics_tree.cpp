/*
 * Flattens a laid-out element tree into the list of nodes that the host is told about, and
 * compares two such lists. The walk carries the still visible rectangle downwards, starting with
 * the whole view, and sorting follows once the walk is done.
 */
#include "toolkit/semantics_tree.h"

#include <algorithm>

#include "toolkit/element.h"

namespace toolkit {

namespace {

// The part of `a` inside `b`; empty (zero size) when they do not meet.
Rect intersect(const Rect& a, const Rect& b) {
    const double left = std::max(a.x, b.x);
    const double top = std::max(a.y, b.y);
    const double right = std::min(a.right(), b.right());
    const double bottom = std::min(a.bottom(), b.bottom());
    // Rectangles that only touch do not meet. For 0 to 50 against 80 to 120, top is 80 and bottom
    // 50, hence empty.
    if (right <= left || bottom <= top) return {left, top, 0, 0};
    return {left, top, right - left, bottom - top};
}

void collect(const Element& element, const Rect& visible, SemanticsNodes& out) {
    const Rect rect = element.globalRect();
    SemanticsNode node;
    if (element.describeSemantics(node)) {
        const Rect shown = intersect(rect, visible);
        // The node keeps its full rectangle; clipping only decides `offscreen`.
        node.rect = rect;
        node.offscreen = shown.width <= 0 || shown.height <= 0;
        out.push_back(std::move(node));
        return;
    }
    // Nested clips add up, since each one narrows what its ancestors left visible.
    const Rect inside = element.clipsChildren() ? intersect(rect, visible) : visible;
    for (const auto& child : element.children()) collect(*child, inside, out);
}

}  // namespace

bool SemanticsNode::describesSameAs(const SemanticsNode& other) const {
    return id == other.id && role == other.role && name == other.name && description == other.description &&
           defaultAction == other.defaultAction && selectable == other.selectable && selected == other.selected &&
           offscreen == other.offscreen && rect == other.rect;
}

SemanticsNodes collectSemantics(const Element& root, Size viewSize) {
    SemanticsNodes nodes;
    collect(root, Rect{0, 0, viewSize.width, viewSize.height}, nodes);
    // The sort must be stable, or nodes of equal order could lose their tree order.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const SemanticsNode& a, const SemanticsNode& b) { return a.order < b.order; });
    return nodes;
}

bool sameSemantics(const SemanticsNodes& a, const SemanticsNodes& b) {
    // With both ends given, lists of different length compare unequal instead of being read past
    // the end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const SemanticsNode& x, const SemanticsNode& y) { return x.describesSameAs(y); });
}

}  // namespace toolkit
