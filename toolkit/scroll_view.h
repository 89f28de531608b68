// A vertical scroll region: the child gets the region's width and unbounded height, is clipped
// to the region, and moves with the wheel or with a vertical pan that starts inside the region
// (the pan wins over taps below it once it moves beyond the slop). Its offset lives in a
// ScrollController: its own, or one given to share with a scrollbar.
#pragma once

#include <memory>

#include "toolkit/element.h"
#include "toolkit/scroll_controller.h"
#include "toolkit/widget.h"

namespace toolkit {

class ScrollView : public Widget {
public:
    ScrollView(WidgetPtr child, std::shared_ptr<ScrollController> controller, Key key = {});
    WidgetPtr child;
    std::shared_ptr<ScrollController> controller;  // null: the region keeps its own
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override;
};

WidgetPtr scrollView(WidgetPtr child, Key key = {});
WidgetPtr scrollView(WidgetPtr child, std::shared_ptr<ScrollController> controller, Key key = {});

}  // namespace toolkit
