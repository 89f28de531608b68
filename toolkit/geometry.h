// Plain geometry in logical pixels: sizes, points, rectangles, insets, corner radii, alignments and
// the box constraints that layout passes down the tree.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace toolkit {

inline constexpr double infinity = std::numeric_limits<double>::infinity();

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Offset {
    double x = 0;
    double y = 0;
    friend bool operator==(const Offset&, const Offset&) = default;
    friend Offset operator+(Offset a, Offset b) { return {a.x + b.x, a.y + b.y}; }
    friend Offset operator-(Offset a, Offset b) { return {a.x - b.x, a.y - b.y}; }
    double distance() const { return std::sqrt(x * x + y * y); }
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
    static Rect fromOffsetSize(Offset o, Size s) { return {o.x, o.y, s.width, s.height}; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    Offset topLeft() const { return {x, y}; }
    // Half-open: a point on the right or bottom edge belongs to the neighbour.
    bool contains(Offset p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

struct EdgeInsets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    static constexpr EdgeInsets all(double v) { return {v, v, v, v}; }
    static constexpr EdgeInsets symmetric(double horizontal, double vertical) {
        return {horizontal, vertical, horizontal, vertical};
    }
    static constexpr EdgeInsets ltrb(double l, double t, double r, double b) { return {l, t, r, b}; }
    double horizontal() const { return left + right; }
    double vertical() const { return top + bottom; }
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// Corner radii: top-left, top-right, bottom-right, bottom-left.
struct BorderRadius {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;
    static constexpr BorderRadius circular(double r) { return {r, r, r, r}; }
    friend bool operator==(const BorderRadius&, const BorderRadius&) = default;
};

// (-1, -1) is the top-left corner, (0, 0) the centre, (1, 1) the bottom-right corner.
struct Alignment {
    double x = 0;
    double y = 0;
    friend bool operator==(const Alignment&, const Alignment&) = default;
    static constexpr Alignment topLeft() { return {-1, -1}; }
    static constexpr Alignment topCenter() { return {0, -1}; }
    static constexpr Alignment topRight() { return {1, -1}; }
    static constexpr Alignment centerLeft() { return {-1, 0}; }
    static constexpr Alignment center() { return {0, 0}; }
    static constexpr Alignment centerRight() { return {1, 0}; }
    static constexpr Alignment bottomLeft() { return {-1, 1}; }
    static constexpr Alignment bottomCenter() { return {0, 1}; }
    static constexpr Alignment bottomRight() { return {1, 1}; }
    // Where a child of `child` size stands inside `parent`.
    Offset place(Size parent, Size child) const {
        return {(parent.width - child.width) * (x + 1) / 2, (parent.height - child.height) * (y + 1) / 2};
    }
};

// The box model: a child picks a size within [min, max] on each axis; max may be infinity.
struct Constraints {
    double minWidth = 0;
    double maxWidth = infinity;
    double minHeight = 0;
    double maxHeight = infinity;

    static Constraints tight(Size s) { return {s.width, s.width, s.height, s.height}; }
    static Constraints loose(Size s) { return {0, s.width, 0, s.height}; }
    Constraints loosen() const { return {0, maxWidth, 0, maxHeight}; }
    bool hasBoundedWidth() const { return maxWidth < infinity; }
    bool hasBoundedHeight() const { return maxHeight < infinity; }
    double constrainWidth(double w) const { return std::clamp(w, minWidth, std::max(minWidth, maxWidth)); }
    double constrainHeight(double h) const { return std::clamp(h, minHeight, std::max(minHeight, maxHeight)); }
    Size constrain(Size s) const { return {constrainWidth(s.width), constrainHeight(s.height)}; }
    Size biggest() const { return {constrainWidth(infinity), constrainHeight(infinity)}; }
    Size smallest() const { return {minWidth, minHeight}; }
    Constraints deflate(const EdgeInsets& e) const {
        auto shrink = [](double v, double by) { return std::max(0.0, v - by); };
        return {shrink(minWidth, e.horizontal()), shrink(maxWidth, e.horizontal()), shrink(minHeight, e.vertical()),
                shrink(maxHeight, e.vertical())};
    }
    // These constraints narrowed to also respect `inner` (clamped into this range).
    Constraints enforce(const Constraints& inner) const {
        return {std::clamp(inner.minWidth, minWidth, maxWidth), std::clamp(inner.maxWidth, minWidth, maxWidth),
                std::clamp(inner.minHeight, minHeight, maxHeight), std::clamp(inner.maxHeight, minHeight, maxHeight)};
    }
    friend bool operator==(const Constraints&, const Constraints&) = default;
};

inline double lerpDouble(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace toolkit
