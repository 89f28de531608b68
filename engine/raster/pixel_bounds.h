// A rectangle of whole device pixels, [x0, x1) × [y0, y1): what a render pass may touch, and
// the parts of a frame that changed.
#pragma once

#include <algorithm>

namespace raster {

struct PixelBounds {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    // Empty bounds keep x1 >= x0 and y1 >= y0, so that clamping into them stays empty.
    PixelBounds intersected(const PixelBounds& other) const {
        const int left = std::max(x0, other.x0);
        const int top = std::max(y0, other.y0);
        return {left, top, std::max(left, std::min(x1, other.x1)), std::max(top, std::min(y1, other.y1))};
    }
    // The smallest bounds holding both; an empty side counts for nothing.
    PixelBounds united(const PixelBounds& other) const {
        if (empty()) return other;
        if (other.empty()) return *this;
        return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1)};
    }
    friend bool operator==(const PixelBounds&, const PixelBounds&) = default;
};

}  // namespace raster
