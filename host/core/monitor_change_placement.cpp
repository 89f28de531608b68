#include "monitor_change_placement.h"

#include <algorithm>

#include "window_control/work_area_fit.h"

std::optional<plugins::PhysicalRect> placementAfterMonitorChange(const plugins::PhysicalRect& window,
                                                                 std::span<const plugins::PhysicalRect> before,
                                                                 std::span<const plugins::PhysicalRect> after) {
    if (after.empty()) return std::nullopt;
    const std::optional<plugins::PhysicalRect> home = plugins::workAreaOf(window, before);
    if (home && std::find(after.begin(), after.end(), *home) != after.end()) return std::nullopt;
    const plugins::PhysicalSize size{static_cast<int>(window.width()), static_cast<int>(window.height())};
    const plugins::PhysicalRect placed = plugins::fitIntoWorkArea(window, size, after);
    if (placed == window) return std::nullopt;
    return placed;
}
