// Recognises taps and pans on its child.
//
// Tap: onTapDown at the press; onTap when the button is released inside the detector without
// the pointer having moved more than tapSlop; otherwise onTapCancel (release outside, moved too
// far, pointer cancelled, or another gesture won). With nested detectors the innermost one that
// sees the release inside gets the tap; the others get onTapCancel.
// Pan: once the pointer has moved more than panSlop from the press, the pan wins: every tap in
// progress is cancelled and onPanStart fires once.
#pragma once

#include <functional>

#include "toolkit/widget.h"

namespace toolkit {

inline constexpr double tapSlop = 18;  // logical pixels
inline constexpr double panSlop = 18;

struct GestureOptions {
    std::function<void()> onTapDown{};
    std::function<void()> onTap{};
    std::function<void()> onTapCancel{};
    std::function<void()> onPanStart{};
};

class GestureDetector : public Widget {
public:
    GestureDetector(GestureOptions options, WidgetPtr child);
    GestureOptions options;
    WidgetPtr child;
    std::unique_ptr<Element> createElement() const override;
    WidgetList childWidgets() const override;
};

WidgetPtr gestureDetector(GestureOptions options, WidgetPtr child);

}  // namespace toolkit
