// A fixed width and/or height (as far as the parent's constraints allow); an unset side follows
// the child (or is 0 without a child).
#pragma once

#include <optional>

#include "toolkit/widget.h"

namespace toolkit {

class SizedBox : public Widget {
public:
    SizedBox(std::optional<double> width, std::optional<double> height, WidgetPtr child);
    std::optional<double> width;
    std::optional<double> height;
    WidgetPtr child;
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override;
};

WidgetPtr sizedBox(std::optional<double> width, std::optional<double> height, WidgetPtr child = nullptr);
// A gap of `extent` on both axes (in a row it is a width, in a column a height).
WidgetPtr gap(double extent);

}  // namespace toolkit
