// Easing curves for animations: map linear progress 0..1 to eased progress, exactly 0 at 0 and
// exactly 1 at 1.
#pragma once

namespace toolkit {

enum class Curve {
    linear,
    ease,      // cubic-bezier(0.25, 0.1, 0.25, 1.0)
    easeIn,    // cubic-bezier(0.42, 0, 1, 1)
    easeOut,   // cubic-bezier(0, 0, 0.58, 1)
    easeInOut  // cubic-bezier(0.42, 0, 0.58, 1)
};

double transformCurve(Curve curve, double t);

}  // namespace toolkit
