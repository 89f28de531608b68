/*
 * Looks for the window's old work area, as an identical rectangle, among the new ones, and refits
 * the window only when it is missing.
 */
#include "monitor_change_placement.h"

#include <algorithm>

#include "window_control/work_area_fit.h"

std::optional<common::PhysicalRect> placementAfterMonitorChange(const common::PhysicalRect& window,
                                                                std::span<const common::PhysicalRect> before,
                                                                std::span<const common::PhysicalRect> after) {
    if (after.empty()) return std::nullopt;
    const std::optional<common::PhysicalRect> home = plugins::workAreaOf(window, before);
    // An area that only shrank counts as gone too, and so the window is refitted.
    if (home && std::find(after.begin(), after.end(), *home) != after.end()) return std::nullopt;
    // It moves, never shrinks: a window larger than the work area stands at the area's start.
    const common::PhysicalRect placed = plugins::fitIntoWorkArea(window, window.size(), after, window.size());
    // A window already standing wholly on a remaining area needs no move.
    if (placed == window) return std::nullopt;
    return placed;
}
