// Insets its child by left, top, right and bottom margins.
#pragma once

#include "toolkit/geometry.h"
#include "toolkit/widget.h"

namespace toolkit {

class Padding : public Widget {
public:
    Padding(EdgeInsets insets, WidgetPtr child);
    EdgeInsets insets;
    WidgetPtr child;
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override;
};

WidgetPtr padding(EdgeInsets insets, WidgetPtr child);

}  // namespace toolkit
