/*
 * Composes a push button from smaller widgets, innermost first: the label goes into a plain or
 * animated box, which a gesture detector, a mouse region and a semantics node wrap in turn. The
 * callbacks and texts are moved out of the options along the way, so the order of the steps
 * matters.
 */
#include "toolkit/button.h"

#include <utility>

#include "toolkit/gesture_detector.h"
#include "toolkit/text.h"

namespace toolkit {

WidgetPtr button(ButtonOptions options) {
    SemanticsOptions described = std::move(options.semantics);
    described.role = SemanticsRole::button;
    // Copied, not moved: the gestures still need `onTap`, and this has to run before the move
    // below empties it.
    if (!described.onDefaultAction) described.onDefaultAction = options.onTap;

    MouseRegionOptions hover;
    hover.cursor = options.cursor;
    if (options.onHover) {
        // The closure owns a copy of the callback, because `options` is gone by the time the
        // pointer arrives.
        hover.onEnter = [onHover = options.onHover] { onHover(true); };
        hover.onExit = [onHover = options.onHover] { onHover(false); };
    }

    GestureOptions gestures;
    gestures.onTapDown = std::move(options.onTapDown);
    gestures.onTap = std::move(options.onTap);
    gestures.onTapCancel = std::move(options.onTapCancel);

    WidgetPtr label = text(std::move(options.label), std::move(options.labelStyle), TextAlign::center, TextWrap::none);
    WidgetPtr face = options.transition ? animatedBox(options.look, *options.transition, std::move(label))
                                        : box(options.look, std::move(label));
    return semantics(std::move(described),
                     mouseRegion(std::move(hover), gestureDetector(std::move(gestures), std::move(face))));
}

}  // namespace toolkit
