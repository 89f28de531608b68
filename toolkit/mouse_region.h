// Tracks the mouse over its child: onEnter when the pointer comes over it, onExit when it leaves
// (or leaves the view), each once per crossing; and the cursor shown over it.
#pragma once

#include <functional>

#include "toolkit/widget.h"

namespace toolkit {

enum class MouseCursor {
    defer,  // whatever an enclosing region asks for (the arrow when none does)
    basic,  // the arrow
    click   // the clicking hand
};

struct MouseRegionOptions {
    std::function<void()> onEnter{};
    std::function<void()> onExit{};
    MouseCursor cursor = MouseCursor::defer;
};

class MouseRegion : public Widget {
public:
    MouseRegion(MouseRegionOptions options, WidgetPtr child);
    MouseRegionOptions options;
    WidgetPtr child;
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override;
};

WidgetPtr mouseRegion(MouseRegionOptions options, WidgetPtr child);

}  // namespace toolkit
