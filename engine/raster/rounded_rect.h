// A rounded rectangle in device pixels and the share of each pixel it covers.
#pragma once

#include <algorithm>

namespace raster {

// Length of the overlap of the pixel span [p, p + 1) (p whole) with [lo, hi): the exact
// coverage of an axis-aligned edge.
inline double spanOverlap(double p, double lo, double hi) {
    const double a = std::max(p, lo);
    const double b = std::min(p + 1.0, hi);
    return b > a ? b - a : 0.0;
}

struct RoundedRect {
    double left = 0, top = 0, right = 0, bottom = 0;
    double radii[4] = {0, 0, 0, 0};  // top-left, top-right, bottom-right, bottom-left

    // Shapes whose corner lies within this many pixels of the origin cover the same shares
    // wherever whole-pixel moves take them.
    static constexpr double maxAnchor = 1e9;

    // Builds the shape with every radius made finite, non-negative and at most half the size.
    static RoundedRect make(double left, double top, double right, double bottom, const double* radii);
    // The same shape shrunk by `inset` on every side, corner radii reduced alike.
    RoundedRect inset(double amount) const;
    RoundedRect translated(double dx, double dy) const;

    bool empty() const { return !(right > left && bottom > top); }
    // Share of pixel (px, py) inside the shape, 0..1: exact along straight edges, from the
    // distance to the arc inside the corners; exactly 1 for pixels wholly inside.
    double coverage(int px, int py) const;
    // Share of row `py` between the shape's top and bottom edges, 0..1.
    double rowCoverage(int py) const;
    // The pixels [x0, x1) of row `py` whose coverage is just the row's vertical overlap
    // (no side edge, no arc): filled without per-pixel work. May be empty (x1 <= x0).
    void interiorSpan(int py, int& x0, int& x1) const;
};

}  // namespace raster
