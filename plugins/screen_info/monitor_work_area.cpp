#include "monitor_work_area.h"

#include <algorithm>

namespace plugins {

using common::PhysicalRect;

PhysicalRect monitorWorkArea(const PhysicalRect& monitor, const std::optional<PhysicalRect>& desktopWorkArea) {
    if (!desktopWorkArea) return monitor;
    const PhysicalRect shared{
        std::max(monitor.left, desktopWorkArea->left), std::max(monitor.top, desktopWorkArea->top),
        std::min(monitor.right, desktopWorkArea->right), std::min(monitor.bottom, desktopWorkArea->bottom)};
    if (shared.width() <= 0 || shared.height() <= 0) return monitor;
    return shared;
}

}  // namespace plugins
