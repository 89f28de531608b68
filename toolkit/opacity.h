// Paints its child with its opacity multiplied by `opacity` (0..1).
#pragma once

#include "toolkit/widget.h"

namespace toolkit {

class Opacity : public Widget {
public:
    Opacity(double opacity, WidgetPtr child);
    double opacity;
    WidgetPtr child;
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override;
};

WidgetPtr opacity(double value, WidgetPtr child);

}  // namespace toolkit
