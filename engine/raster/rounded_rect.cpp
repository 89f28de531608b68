#include "raster/rounded_rect.h"

#include <cmath>

namespace raster {

namespace {

double cleanRadius(double r, double limit) {
    if (!std::isfinite(r) || r <= 0) return 0;
    return std::min(r, limit);
}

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
    const double straight = spanOverlap(px, left, right) * spanOverlap(py, top, bottom);
    if (straight <= 0) return 0;
    const double cx = px + 0.5;
    const double cy = py + 0.5;
    double arc = 1.0;
    if (cy < top + radii[0] && cx < left + radii[0]) {
        arc = arcCoverage(cx - (left + radii[0]), cy - (top + radii[0]), radii[0]);
    } else if (cy < top + radii[1] && cx > right - radii[1]) {
        arc = arcCoverage(cx - (right - radii[1]), cy - (top + radii[1]), radii[1]);
    } else if (cy > bottom - radii[2] && cx > right - radii[2]) {
        arc = arcCoverage(cx - (right - radii[2]), cy - (bottom - radii[2]), radii[2]);
    } else if (cy > bottom - radii[3] && cx < left + radii[3]) {
        arc = arcCoverage(cx - (left + radii[3]), cy - (bottom - radii[3]), radii[3]);
    }
    return std::min(straight, arc);
}

void RoundedRect::interiorSpan(int py, int& x0, int& x1) const {
    const double cy = py + 0.5;
    // The widest arc that coverage() would consult on each side of this row.
    const double rLeft = std::max(cy < top + radii[0] ? radii[0] : 0.0, cy > bottom - radii[3] ? radii[3] : 0.0);
    const double rRight = std::max(cy < top + radii[1] ? radii[1] : 0.0, cy > bottom - radii[2] ? radii[2] : 0.0);
    // Clamp before converting: callers intersect with the bitmap anyway, and the doubles may be huge.
    auto toInt = [](double v) { return v == v ? static_cast<int>(std::clamp(v, -1e9, 1e9)) : 0; };
    x0 = toInt(std::max(std::ceil(left), std::ceil(left + rLeft - 0.5)));
    x1 = toInt(std::min(std::floor(right), std::floor(right - rRight - 0.5) + 1));
}

}  // namespace raster
