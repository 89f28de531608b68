#include "raster/rounded_rect.h"

#include <cmath>

namespace raster {

namespace {

double cleanRadius(double r, double limit) {
    if (!std::isfinite(r) || r <= 0) return 0;
    return std::min(r, limit);
}

// The pixel column or row that coverage is worked out from: the one holding the corner, so
// whole-pixel moves change nothing, except for shapes so far out that subtracting it would
// round away the bitmap's own pixels (there the origin serves, as nothing is reused).
double anchorOf(double edge) { return std::abs(edge) < RoundedRect::maxAnchor ? std::floor(edge) : 0.0; }

// Coverage of a pixel centred at distance `distance` from the centre of an arc of `radius`.
double arcCoverage(double dx, double dy, double radius) {
    const double distance = std::sqrt(dx * dx + dy * dy);
    return std::clamp(radius + 0.5 - distance, 0.0, 1.0);
}

}  // namespace

RoundedRect RoundedRect::make(double left, double top, double right, double bottom, const double* radii) {
    RoundedRect r;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    const double limit = std::max(0.0, std::min(right - left, bottom - top) / 2);
    for (int i = 0; i < 4; ++i) r.radii[i] = radii ? cleanRadius(radii[i], limit) : 0;
    return r;
}

RoundedRect RoundedRect::inset(double amount) const {
    double reduced[4];
    for (int i = 0; i < 4; ++i) reduced[i] = radii[i] - amount;
    return make(left + amount, top + amount, right - amount, bottom - amount, reduced);
}

RoundedRect RoundedRect::translated(double dx, double dy) const {
    RoundedRect r = *this;
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

double RoundedRect::coverage(int px, int py) const {
    // Worked out relative to the pixel that holds the top-left corner: the same shape moved by
    // whole pixels then covers the same shares exactly, so kept masks equal fresh ones.
    const double ax = anchorOf(left);
    const double ay = anchorOf(top);
    const double l = left - ax, r = right - ax, t = top - ay, b = bottom - ay;
    const double x = px - ax;
    const double y = py - ay;
    const double straight = spanOverlap(x, l, r) * spanOverlap(y, t, b);
    if (straight <= 0) return 0;
    const double cx = x + 0.5;
    const double cy = y + 0.5;
    double arc = 1.0;
    if (cy < t + radii[0] && cx < l + radii[0]) {
        arc = arcCoverage(cx - (l + radii[0]), cy - (t + radii[0]), radii[0]);
    } else if (cy < t + radii[1] && cx > r - radii[1]) {
        arc = arcCoverage(cx - (r - radii[1]), cy - (t + radii[1]), radii[1]);
    } else if (cy > b - radii[2] && cx > r - radii[2]) {
        arc = arcCoverage(cx - (r - radii[2]), cy - (b - radii[2]), radii[2]);
    } else if (cy > b - radii[3] && cx < l + radii[3]) {
        arc = arcCoverage(cx - (l + radii[3]), cy - (b - radii[3]), radii[3]);
    }
    return std::min(straight, arc);
}

double RoundedRect::rowCoverage(int py) const {
    const double ay = anchorOf(top);
    return spanOverlap(py - ay, top - ay, bottom - ay);
}

void RoundedRect::interiorSpan(int py, int& x0, int& x1) const {
    const double ax = anchorOf(left);
    const double ay = anchorOf(top);
    const double l = left - ax, r = right - ax, t = top - ay, b = bottom - ay;
    const double cy = py - ay + 0.5;
    // The widest arc that coverage() would consult on each side of this row.
    const double rLeft = std::max(cy < t + radii[0] ? radii[0] : 0.0, cy > b - radii[3] ? radii[3] : 0.0);
    const double rRight = std::max(cy < t + radii[1] ? radii[1] : 0.0, cy > b - radii[2] ? radii[2] : 0.0);
    // Clamp before converting: callers intersect with the bitmap anyway, and the doubles may be huge.
    auto toInt = [](double v) { return v == v ? static_cast<int>(std::clamp(v, -1e9, 1e9)) : 0; };
    x0 = toInt(ax + std::max(std::ceil(l), std::ceil(l + rLeft - 0.5)));
    x1 = toInt(ax + std::min(std::floor(r), std::floor(r - rRight - 0.5) + 1));
}

}  // namespace raster
