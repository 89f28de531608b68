// Children on top of each other (later ones above), each placed by the alignment; as large as the
// largest child.
#pragma once

#include "toolkit/geometry.h"
#include "toolkit/widget.h"

namespace toolkit {

class Stack : public Widget {
public:
    Stack(Alignment alignment, WidgetList children);
    Alignment alignment;
    WidgetList children;
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override { return children; }
};

WidgetPtr stack(WidgetList children, Alignment alignment = Alignment::topLeft());

}  // namespace toolkit
