// A thin vertical scrollbar for a scroll region that shares its ScrollController: it fills the
// space its parent gives it and shows a thumb (on a track) only while the region's content
// overflows; otherwise it paints nothing and takes no pointer input. The thumb's length is the
// visible share of the content, its place the offset's share of the limits. Dragging the thumb
// moves the content with it, a press on the track beside the thumb pages one region's height that
// way, and the wheel over it scrolls the region.
#pragma once

#include <memory>

#include "toolkit/color.h"
#include "toolkit/widget.h"

namespace toolkit {

class ScrollController;

struct ScrollbarStyle {
    double thickness = 6;        // of the track and thumb, centred in the bar's width
    double minThumbLength = 24;  // a long content keeps a thumb that can be caught
    Color thumb{0xCCFFFFFF};
    Color track{0x33000000};  // 0: no track drawn
};

class Scrollbar : public Widget {
public:
    Scrollbar(std::shared_ptr<ScrollController> controller, ScrollbarStyle style, Key key = {});
    std::shared_ptr<ScrollController> controller;
    ScrollbarStyle style;
    std::unique_ptr<Element> createElement() const override;
};

WidgetPtr scrollbar(std::shared_ptr<ScrollController> controller, ScrollbarStyle style = {}, Key key = {});

}  // namespace toolkit
