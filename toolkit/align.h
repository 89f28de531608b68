// Places its child (loosely constrained) inside the available space; fills that space when it is
// bounded, else shrinks to the child.
#pragma once

#include "toolkit/geometry.h"
#include "toolkit/widget.h"

namespace toolkit {

class Align : public Widget {
public:
    Align(Alignment alignment, WidgetPtr child);
    Alignment alignment;
    WidgetPtr child;
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override;
};

WidgetPtr align(Alignment alignment, WidgetPtr child);
WidgetPtr center(WidgetPtr child);

}  // namespace toolkit
