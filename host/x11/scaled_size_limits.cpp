/*
 * Scales each limit by itself, then widens the pair until it holds the window's actual size.
 */
#include "scaled_size_limits.h"

#include <algorithm>

#include "common/dpi_scale.h"

namespace {

constexpr int largestSide = 32767;

int rescaled(int side, double fromScale, double toScale) {
    // Kept as it is: going from 1.5 to 1.0, 32767 would shrink to about 21845 and begin to limit
    // the window.
    if (side >= largestSide) return largestSide;
    return std::clamp(dpi::rescaledSide(side, fromScale, toScale), 1, largestSide);
}

}  // namespace

SizeLimitsInPixels sizeLimitsAtScale(const SizeLimitsInPixels& limits, common::PhysicalSize placed, double fromScale,
                                     double toScale) {
    if (limits.minimum == limits.maximum) return {placed, placed};
    SizeLimitsInPixels scaled{
        {rescaled(limits.minimum.width, fromScale, toScale), rescaled(limits.minimum.height, fromScale, toScale)},
        {rescaled(limits.maximum.width, fromScale, toScale), rescaled(limits.maximum.height, fromScale, toScale)}};
    // A minimum width of 490 scaled to 735 drops to 640 when the window took only 640.
    scaled.minimum = {std::min(scaled.minimum.width, placed.width), std::min(scaled.minimum.height, placed.height)};
    scaled.maximum = {std::max(scaled.maximum.width, placed.width), std::max(scaled.maximum.height, placed.height)};
    return scaled;
}
