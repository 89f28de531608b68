// The one vocabulary of geometry below the interface: points, sizes and rectangles in physical
// pixels (whole device pixels: frames, windows, monitors, the pointer), in logical pixels (96 per
// inch, fractional: what the interface names), and the fractional physical rectangle that shapes
// and clips have before the rasteriser rounds them to whole pixels. dpi_scale.h converts between
// the two spaces. Header only; the toolkit's layout keeps its own vocabulary (toolkit/geometry.h).
#pragma once

#include <algorithm>

namespace common {

struct PhysicalPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PhysicalPoint&, const PhysicalPoint&) = default;
};

struct PhysicalSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

// Whole pixels [left, right) × [top, bottom), kept as edges: Win32's RECT, the rasteriser's
// bounds and the work-area arithmetic all work on edges; origin and size are views of them.
struct PhysicalRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr PhysicalRect fromOriginAndSize(int x, int y, int width, int height) {
        return {x, y, x + width, y + height};
    }
    static constexpr PhysicalRect fromOriginAndSize(PhysicalPoint origin, PhysicalSize size) {
        return fromOriginAndSize(origin.x, origin.y, size.width, size.height);
    }

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr PhysicalPoint origin() const { return {left, top}; }
    constexpr PhysicalSize size() const { return {width(), height()}; }

    constexpr bool empty() const { return right <= left || bottom <= top; }
    constexpr long long area() const { return empty() ? 0 : static_cast<long long>(right - left) * (bottom - top); }
    constexpr bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }

    // Empty results keep right >= left and bottom >= top, so that clamping into them stays empty.
    constexpr PhysicalRect intersected(const PhysicalRect& other) const {
        const int l = std::max(left, other.left);
        const int t = std::max(top, other.top);
        return {l, t, std::max(l, std::min(right, other.right)), std::max(t, std::min(bottom, other.bottom))};
    }
    // The smallest rectangle holding both; an empty side counts for nothing.
    constexpr PhysicalRect united(const PhysicalRect& other) const {
        if (empty()) return other;
        if (other.empty()) return *this;
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }

    friend bool operator==(const PhysicalRect&, const PhysicalRect&) = default;
};

// Physical pixels with fractional edges: a shape's or a clip's extent on the device before it
// is rounded to whole pixels.
struct FractionalPhysicalRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

struct LogicalPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const LogicalPoint&, const LogicalPoint&) = default;
};

struct LogicalSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

// Kept as origin and size, the form the interface gives them in: no edge is added up and taken
// apart again in floating point.
struct LogicalRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static constexpr LogicalRect fromOriginAndSize(LogicalPoint origin, LogicalSize size) {
        return {origin.x, origin.y, size.width, size.height};
    }
    constexpr LogicalPoint origin() const { return {x, y}; }
    constexpr LogicalSize size() const { return {width, height}; }

    friend bool operator==(const LogicalRect&, const LogicalRect&) = default;
};

}  // namespace common
