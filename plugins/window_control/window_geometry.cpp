/*
 * Converts logical sizes to physical pixels and holds a physical size within limits that go
 * through the same conversion, so that sizes and limits lose their fractions alike.
 */
#include "window_geometry.h"

#include <algorithm>

#include "common/dpi_scale.h"

namespace plugins {

using common::LogicalSize;
using common::PhysicalSize;

PhysicalSize toPhysical(const LogicalSize& size, double scale) {
    return {dpi::toPhysicalPixels(size.width, scale), dpi::toPhysicalPixels(size.height, scale)};
}

PhysicalSize clampSize(PhysicalSize size, const SizeLimits& limits, double scale) {
    if (limits.maximum) {
        const PhysicalSize maximum = toPhysical(*limits.maximum, scale);
        size.width = std::min(size.width, maximum.width);
        size.height = std::min(size.height, maximum.height);
    }
    // Comes after the maximum: with a minimum of 520 over a maximum of 490, a width of 600 becomes
    // 490 and then 520.
    if (limits.minimum) {
        const PhysicalSize minimum = toPhysical(*limits.minimum, scale);
        size.width = std::max(size.width, minimum.width);
        size.height = std::max(size.height, minimum.height);
    }
    return size;
}

}  // namespace plugins
