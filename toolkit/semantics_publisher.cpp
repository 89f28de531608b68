#include "toolkit/semantics_publisher.h"

#include <utility>
#include <vector>

namespace toolkit {

void SemanticsPublisher::publish(const Element& root, Size viewSize, double pixelRatio) {
    SemanticsNodes nodes = collectSemantics(root, viewSize);
    // The engine turns the rectangles into physical pixels: a new ratio moves them all.
    if (_anyPublished && _publishedRatio == pixelRatio && sameSemantics(nodes, _published)) return;
    std::vector<EngineSemanticsNode> out;
    out.reserve(nodes.size());
    for (const SemanticsNode& node : nodes) {
        EngineSemanticsNode n{};
        n.id = node.id;
        n.role = node.role == SemanticsRole::button ? ENGINE_SEMANTICS_BUTTON : ENGINE_SEMANTICS_STATIC_TEXT;
        n.flags = (node.selectable ? ENGINE_SEMANTICS_SELECTABLE : 0u) |
                  (node.selected ? ENGINE_SEMANTICS_SELECTED : 0u) | (node.offscreen ? ENGINE_SEMANTICS_OFFSCREEN : 0u);
        n.x = node.rect.x;
        n.y = node.rect.y;
        n.width = node.rect.width;
        n.height = node.rect.height;
        n.name = node.name.data();
        n.nameLength = node.name.size();
        n.description = node.description.data();
        n.descriptionLength = node.description.size();
        n.defaultAction = node.defaultAction.data();
        n.defaultActionLength = node.defaultAction.size();
        out.push_back(n);
    }
    _api.submitSemantics(_api.context, out.data(), out.size());
    // The actions are looked up in the live tree when asked for: a kept copy could outlive its state.
    for (SemanticsNode& node : nodes) node.action = nullptr;
    _published = std::move(nodes);
    _publishedRatio = pixelRatio;
    _anyPublished = true;
}

void SemanticsPublisher::performAction(const Element& root, Size viewSize, std::uint64_t id) {
    for (const SemanticsNode& node : collectSemantics(root, viewSize)) {
        if (node.id != id) continue;
        if (node.action) node.action();
        return;
    }
}

}  // namespace toolkit
