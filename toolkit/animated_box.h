// A Box that animates its fill and shadow whenever its description changes: from the value shown
// at that moment to the new one, over `durationMs`, driven by frame times. It shows the target
// exactly when the duration has passed and then requests no more frames. Other fields (size,
// radius, border) change at once. The first description is shown without animation.
#pragma once

#include "toolkit/box.h"
#include "toolkit/curve.h"
#include "toolkit/widget.h"

namespace toolkit {

struct AnimationSpec {
    int durationMs = 0;
    Curve curve = Curve::linear;
};

class AnimatedBox : public Widget {
public:
    AnimatedBox(BoxStyle style, AnimationSpec animation, WidgetPtr child);
    BoxStyle style;
    AnimationSpec animation;
    WidgetPtr child;
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override;
};

WidgetPtr animatedBox(BoxStyle style, AnimationSpec animation, WidgetPtr child = nullptr);

// The fill and shadow of `from` and `to` blended at eased progress t (0..1); a missing shadow
// blends as a transparent copy of the other one. Other fields come from `to`.
BoxStyle lerpBoxStyle(const BoxStyle& from, const BoxStyle& to, double t);

}  // namespace toolkit
