// A vertical scroll region: the child gets the region's width and unbounded height, is clipped
// to the region, and moves with the wheel or with a vertical pan that starts inside the region
// (the pan wins over taps below it once it moves beyond the slop).
#pragma once

#include "toolkit/element.h"
#include "toolkit/widget.h"

namespace toolkit {

class ScrollView : public Widget {
public:
    explicit ScrollView(WidgetPtr child, Key key = {});
    WidgetPtr child;
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override;
};

WidgetPtr scrollView(WidgetPtr child, Key key = {});

}  // namespace toolkit
