/*
 * Checks an array of semantics nodes and copies it into a tree that owns its texts, finds a node
 * by id, and works out what differs between two trees. makeAccessibilityTree goes node by node and
 * gives up at the first bad one, dropping what it has built. compareAccessibilityTrees pairs nodes
 * by position, so their order matters, and it lists changed positions only if ids and roles match
 * all the way through.
 */
#include "runtime/accessibility_tree.h"

#include <cmath>

#include "common/utf8.h"

namespace runtime {

namespace {

// One text of a node, checked: `what` names it in the error.
common::Result<std::string, std::string> textOf(const char* text, std::size_t length, std::size_t index,
                                                const char* what) {
    // Tested before the pointer, so a null text of length 0 counts as empty and not as an error.
    if (length == 0) return std::string();
    if (!text) return common::Unexpected("node " + std::to_string(index) + " has a " + what + " length but no text");
    if (!common::isValidUtf8({text, length}))
        return common::Unexpected("node " + std::to_string(index) + "'s " + what + " is not UTF-8");
    return std::string(text, length);
}

// Edges are rounded, not the size, so that neighbours share their edge pixel as they are drawn.
common::PhysicalRect toPixels(double x, double y, double width, double height, double ratio) {
    // At ratio 1.5 a node at x 1 with width 1 gets the edges 2 and 3, and its neighbour at x 2
    // starts at 3 as well. Rounding the width by itself would give 2, put the right edge at 4 and
    // overlap the neighbour by a pixel.
    const int left = static_cast<int>(std::lround(x * ratio));
    const int top = static_cast<int>(std::lround(y * ratio));
    const int right = static_cast<int>(std::lround((x + width) * ratio));
    const int bottom = static_cast<int>(std::lround((y + height) * ratio));
    return {left, top, right, bottom};
}

bool sameState(const AccessibleNode& a, const AccessibleNode& b) {
    return a.selectable == b.selectable && a.selected == b.selected && a.offscreen == b.offscreen;
}

}  // namespace

// If an id occurs twice, the first node in the list wins. The pointer leads into nodes, so it
// holds only while the tree lives and its vector is unchanged.
const AccessibleNode* AccessibilityTree::find(std::uint64_t id) const {
    for (const AccessibleNode& node : nodes)
        if (node.id == id) return &node;
    return nullptr;
}

common::Result<AccessibilityTree, std::string> makeAccessibilityTree(const EngineSemanticsNode* nodes,
                                                                     std::size_t count, double pixelRatio) {
    // A null list with a count of 0 is accepted and gives an empty tree.
    if (count > 0 && !nodes) return common::Unexpected(std::string("no node list"));
    if (count > maxAccessibleNodes) {
        return common::Unexpected(std::to_string(count) + " nodes, more than " + std::to_string(maxAccessibleNodes));
    }
    // Written as a negation so that NaN, which fails every ordering comparison, is refused too;
    // isfinite then catches infinity.
    if (!(pixelRatio > 0) || !std::isfinite(pixelRatio)) return common::Unexpected(std::string("no pixel ratio"));
    AccessibilityTree tree;
    tree.nodes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const EngineSemanticsNode& in = nodes[i];
        const std::string where = "node " + std::to_string(i);
        if (in.id == 0) return common::Unexpected(where + " has the id 0");
        // Just two roles get past this check, so the conditional that sets node.role below can
        // take whatever is not a button as static text.
        if (in.role != ENGINE_SEMANTICS_BUTTON && in.role != ENGINE_SEMANTICS_STATIC_TEXT) {
            return common::Unexpected(where + " has the unknown role " + std::to_string(in.role));
        }
        const double limit = 1e7;  // logical pixels: anything beyond is no place on a screen
        for (double v : {in.x, in.y, in.width, in.height}) {
            // NaN would slip through the comparison with limit, so isfinite has to be tested as
            // well.
            if (!std::isfinite(v) || std::abs(v) > limit) return common::Unexpected(where + " has no usable rectangle");
        }
        if (in.width < 0 || in.height < 0) return common::Unexpected(where + " has a negative size");
        auto name = textOf(in.name, in.nameLength, i, "name");
        if (!name.ok()) return common::Unexpected(std::move(name).error());
        auto description = textOf(in.description, in.descriptionLength, i, "description");
        if (!description.ok()) return common::Unexpected(std::move(description).error());
        auto action = textOf(in.defaultAction, in.defaultActionLength, i, "default action");
        if (!action.ok()) return common::Unexpected(std::move(action).error());

        AccessibleNode node;
        node.id = in.id;
        node.role = in.role == ENGINE_SEMANTICS_BUTTON ? AccessibleRole::button : AccessibleRole::staticText;
        node.name = std::move(name).value();
        node.description = std::move(description).value();
        node.defaultAction = std::move(action).value();
        // The flags are read bit by bit, so a bit not named here is dropped without an error.
        node.selectable = (in.flags & ENGINE_SEMANTICS_SELECTABLE) != 0;
        node.selected = (in.flags & ENGINE_SEMANTICS_SELECTED) != 0;
        node.offscreen = (in.flags & ENGINE_SEMANTICS_OFFSCREEN) != 0;
        node.bounds = toPixels(in.x, in.y, in.width, in.height, pixelRatio);
        tree.nodes.push_back(std::move(node));
    }
    return tree;
}

AccessibilityChanges compareAccessibilityTrees(const AccessibilityTree& before, const AccessibilityTree& after) {
    AccessibilityChanges changes;
    // With different counts the positions no longer pair up, so no lists are made.
    if (before.nodes.size() != after.nodes.size()) {
        changes.reordered = true;
        return changes;
    }
    for (std::size_t i = 0; i < after.nodes.size(); ++i) {
        const AccessibleNode& a = before.nodes[i];
        const AccessibleNode& b = after.nodes[i];
        // Another part of the interface in this place: the children are others.
        if (a.id != b.id || a.role != b.role) {
            changes.reordered = true;
            // Earlier positions may already have entered changes. They are dropped so that
            // reordered stands alone, as it does when the counts differ.
            changes.renamed.clear();
            changes.restated.clear();
            changes.moved.clear();
            return changes;
        }
        // The three tests are independent: a node that was renamed and also moved has its position
        // in both lists. The position is valid in either tree.
        if (a.name != b.name || a.description != b.description) changes.renamed.push_back(i);
        if (!sameState(a, b)) changes.restated.push_back(i);
        if (a.bounds != b.bounds) changes.moved.push_back(i);
    }
    return changes;
}

}  // namespace runtime
