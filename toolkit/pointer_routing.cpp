/*
 * Hit-tests each pointer event against the element tree and passes it to the gesture arena, wheel
 * targets or hover targets it finds. The last position and the pressed flag carry over between
 * events, so hover can be recomputed when the tree changes under a resting pointer. The router
 * keeps plain pointers to elements, so elementUnmounted must be called before an element goes
 * away.
 */
#include "toolkit/pointer_routing.h"

#include <algorithm>
#include <utility>

#include "toolkit/element.h"

namespace toolkit {

namespace {

// The path runs from the deepest element outwards, and is empty without a root.
std::vector<Element*> hitTest(Element* root, Offset position) {
    std::vector<Element*> path;
    if (root) root->hitTest(path, position);
    return path;
}

}  // namespace

void PointerRouter::handle(const EnginePointerEvent& event, Element* root) {
    const Offset p{event.x, event.y};
    switch (event.kind) {
        case ENGINE_POINTER_MOVE:
            _pointer = p;
            if (_pointerDown) _arena.move(p);
            updateHover(p, root);
            break;
        case ENGINE_POINTER_DOWN: {
            _pointer = p;
            std::vector<GestureParticipant*> members;
            for (Element* e : hitTest(root, p))
                if (auto* participant = dynamic_cast<GestureParticipant*>(e)) members.push_back(participant);
            _pointerDown = true;
            updateHover(p, root);
            _arena.start(std::move(members), p);
            break;
        }
        case ENGINE_POINTER_UP:
            _pointer = p;
            // An up with no press before it, or after a cancel, does not reach the arena.
            if (_pointerDown) {
                _pointerDown = false;
                _arena.up(p);
            }
            // Catches up on tree changes that treeChanged held back during the press.
            updateHover(p, root);
            break;
        case ENGINE_POINTER_CANCEL:
            _pointerDown = false;
            _arena.cancel();
            break;
        case ENGINE_POINTER_SCROLL:
            // Offers the turn from the innermost target outwards and stops at the first that
            // accepts it; this break leaves only the loop.
            for (Element* e : hitTest(root, p))
                if (auto* target = dynamic_cast<WheelTarget*>(e); target && target->handleWheel(event.scrollDeltaY))
                    break;
            break;
        case ENGINE_POINTER_LEAVE:
            // With no position kept, a later treeChanged finds nothing hovered either.
            _pointer.reset();
            updateHover(std::nullopt, root);
            break;
        default:
            break;  // a kind this toolkit does not know: nothing to do
    }
}

void PointerRouter::treeChanged(Element* root) {
    // During a press hover is left alone on tree changes; a move or the release updates it.
    if (!_pointerDown) updateHover(_pointer, root);
}

void PointerRouter::elementUnmounted(Element& element) {
    // The target is dropped without a pointerExited call.
    if (auto* hover = dynamic_cast<HoverTarget*>(&element))
        _hovered.erase(std::remove(_hovered.begin(), _hovered.end(), hover), _hovered.end());
    if (auto* participant = dynamic_cast<GestureParticipant*>(&element)) _arena.remove(*participant);
}

// Compares the old and new hover lists, so a target in both hears nothing. With no position the
// new list is empty and every old target gets an exit.
void PointerRouter::updateHover(std::optional<Offset> position, Element* root) {
    std::vector<HoverTarget*> now;
    if (position)
        for (Element* e : hitTest(root, *position))
            if (auto* target = dynamic_cast<HoverTarget*>(e)) now.push_back(target);
    const std::vector<HoverTarget*> before = std::exchange(_hovered, now);
    auto contains = [](const std::vector<HoverTarget*>& list, HoverTarget* t) {
        return std::find(list.begin(), list.end(), t) != list.end();
    };
    // Exits run before enters and in the opposite nesting order, so an inner region is left before
    // its parent and entered after it.
    for (HoverTarget* t : before)  // deepest first
        if (!contains(now, t)) t->pointerExited();
    for (auto it = now.rbegin(); it != now.rend(); ++it)  // outermost first
        if (!contains(before, *it)) (*it)->pointerEntered();
    int cursor = ENGINE_CURSOR_DEFAULT;
    // The deepest target that does not defer decides: a click region inside a basic one shows the
    // hand, and a deferring region inside a click one does too.
    for (HoverTarget* t : now) {
        const MouseCursor c = t->cursor();
        if (c == MouseCursor::defer) continue;
        cursor = c == MouseCursor::click ? ENGINE_CURSOR_CLICK : ENGINE_CURSOR_DEFAULT;
        break;
    }
    if (cursor != _cursor) {
        // Remembered so that moves within the same region do not call the engine again.
        _cursor = cursor;
        _setCursor(cursor);
    }
}

}  // namespace toolkit
