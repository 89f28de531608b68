#include "window_geometry.h"

#include <algorithm>

namespace plugins {

double scaleForWindowDpi(unsigned dpi) { return dpi == 0 ? 1.0 : static_cast<double>(dpi) / 96.0; }

int toPhysical(double logical, double scale) { return static_cast<int>(logical * scale); }

double toLogical(int physical, double scale) { return static_cast<double>(physical) / scale; }

PhysicalSize toPhysical(const LogicalSize& size, double scale) {
    return {toPhysical(size.width, scale), toPhysical(size.height, scale)};
}

PhysicalSize clampSize(PhysicalSize size, const SizeLimits& limits, double scale) {
    if (limits.maximum) {
        const PhysicalSize maximum = toPhysical(*limits.maximum, scale);
        size.width = std::min(size.width, maximum.width);
        size.height = std::min(size.height, maximum.height);
    }
    if (limits.minimum) {
        const PhysicalSize minimum = toPhysical(*limits.minimum, scale);
        size.width = std::max(size.width, minimum.width);
        size.height = std::max(size.height, minimum.height);
    }
    return size;
}

}  // namespace plugins
