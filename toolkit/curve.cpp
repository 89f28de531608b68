#include "toolkit/curve.h"

#include <cmath>

namespace toolkit {

namespace {

// y of the cubic Bézier from (0,0) to (1,1) with control points (x1,y1), (x2,y2) at x = t.
double cubicBezier(double x1, double y1, double x2, double y2, double t) {
    auto sample = [](double a, double b, double s) {
        return 3 * a * s * (1 - s) * (1 - s) + 3 * b * s * s * (1 - s) + s * s * s;
    };
    // x(s) is monotonic on [0, 1]: bisect for the s that gives x = t.
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        const double x = sample(x1, x2, s);
        if (std::abs(x - t) < 1e-7) break;
        if (x < t) lo = s;
        else hi = s;
    }
    return sample(y1, y2, s);
}

}  // namespace

double transformCurve(Curve curve, double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (curve) {
        case Curve::linear:
            return t;
        case Curve::ease:
            return cubicBezier(0.25, 0.1, 0.25, 1.0, t);
        case Curve::easeIn:
            return cubicBezier(0.42, 0, 1, 1, t);
        case Curve::easeOut:
            return cubicBezier(0, 0, 0.58, 1, t);
        case Curve::easeInOut:
            return cubicBezier(0.42, 0, 0.58, 1, t);
    }
    return t;
}

}  // namespace toolkit
