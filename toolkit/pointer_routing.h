// How pointer input reaches elements (used by the binding and the input elements; not needed by
// interface code): the targets it reaches, and the router that hit-tests each event and tells
// the hover targets, the wheel targets and the gesture arena.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine_api.h"
#include "toolkit/geometry.h"
#include "toolkit/gesture_arena.h"
#include "toolkit/mouse_region.h"

namespace toolkit {

class Element;

class HoverTarget {
public:
    virtual ~HoverTarget() = default;
    virtual void pointerEntered() = 0;
    virtual void pointerExited() = 0;
    virtual MouseCursor cursor() const = 0;
};

class WheelTarget {
public:
    virtual ~WheelTarget() = default;
    // Returns false when it cannot move any further that way (an outer target may then take it).
    virtual bool handleWheel(double deltaY) = 0;
};

// Routes the engine's pointer events into the element tree under `root`: presses into the
// gesture arena, wheel turns to the innermost wheel target that can move, and hover changes
// (with the cursor they ask for) to the hover targets.
class PointerRouter {
public:
    // `setCursor` tells the engine the EngineCursor to show; called only when it changes.
    explicit PointerRouter(std::function<void(int)> setCursor) : _setCursor(std::move(setCursor)) {}

    void handle(const EnginePointerEvent& event, Element* root);
    // A frame changed the tree: what lies under a resting pointer may be something else now.
    void treeChanged(Element* root);
    // Forgets `element` if it is a target or an arena member.
    void elementUnmounted(Element& element);

private:
    void updateHover(std::optional<Offset> position, Element* root);

    std::function<void(int)> _setCursor;
    GestureArena _arena;
    std::vector<HoverTarget*> _hovered;
    std::optional<Offset> _pointer;  // last known position inside the view
    bool _pointerDown = false;
    int _cursor = ENGINE_CURSOR_DEFAULT;
};

}  // namespace toolkit
