// Sizes in logical and physical pixels and the window's size limits. Pure: no Win32.
#pragma once

#include <optional>

namespace plugins {

struct LogicalSize {
    double width = 0;
    double height = 0;
};

struct LogicalPoint {
    double x = 0;
    double y = 0;
};

struct PhysicalSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

// Each side scaled and truncated as the host does when it creates the window.
PhysicalSize toPhysical(const LogicalSize& size, double scale);

enum class SizeLimit { minimum, maximum };

// Limits in logical pixels as the interface set them; no maximum means unbounded.
struct SizeLimits {
    std::optional<LogicalSize> minimum;
    std::optional<LogicalSize> maximum;

    void set(SizeLimit limit, const LogicalSize& size) { (limit == SizeLimit::minimum ? minimum : maximum) = size; }
};

// The size kept within the limits at this scale. When a minimum exceeds the maximum, the
// minimum wins, as it does for Windows' own tracking sizes.
PhysicalSize clampSize(PhysicalSize size, const SizeLimits& limits, double scale);

}  // namespace plugins
