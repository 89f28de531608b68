// Logical sizes made physical, and the window's size limits. Pure: no Win32.
#pragma once

#include <optional>

#include "common/geometry.h"

namespace plugins {

// Each side scaled and truncated as the host does when it creates the window.
common::PhysicalSize toPhysical(const common::LogicalSize& size, double scale);

enum class SizeLimit { minimum, maximum };

// Limits in logical pixels as the interface set them; no maximum means unbounded.
struct SizeLimits {
    std::optional<common::LogicalSize> minimum;
    std::optional<common::LogicalSize> maximum;

    void set(SizeLimit limit, const common::LogicalSize& size) {
        (limit == SizeLimit::minimum ? minimum : maximum) = size;
    }
};

// The size kept within the limits at this scale. When a minimum exceeds the maximum, the
// minimum wins, as it does for Windows' own tracking sizes.
common::PhysicalSize clampSize(common::PhysicalSize size, const SizeLimits& limits, double scale);

}  // namespace plugins
