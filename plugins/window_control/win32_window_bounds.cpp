#include "win32_window_bounds.h"

#include <optional>
#include <vector>

#include "common/dpi_scale.h"
#include "win32/monitor_dpi.h"
#include "win32/win32_error.h"
#include "win32_monitor_list.h"

namespace plugins {

using common::LogicalPoint;
using common::LogicalRect;
using common::LogicalSize;
using common::PhysicalRect;
using common::PhysicalSize;

namespace {

double scaleOf(HWND window) { return dpi::scaleForDpi(win32::dpiForWindow(window)); }

std::vector<PhysicalRect> workAreas() {
    std::vector<PhysicalRect> areas;
    for (const MonitorDescription& monitor : allMonitors()) areas.push_back(monitor.work);
    return areas;
}

common::Result<PhysicalRect, std::string> readWindowRect(HWND window) {
    RECT r{};
    if (!GetWindowRect(window, &r)) return win32::lastErrorFailure("GetWindowRect");
    return PhysicalRect{r.left, r.top, r.right, r.bottom};
}

}  // namespace

common::Result<void, std::string> WindowBounds::setLimit(HWND window, SizeLimit limit, const LogicalSize& size) {
    _limits.set(limit, size);
    const common::Result<PhysicalRect, std::string> rect = readWindowRect(window);
    if (!rect) return common::Unexpected(rect.error());
    const PhysicalSize current = rect->size();
    const PhysicalSize clamped = clampSize(current, _limits, scaleOf(window));
    if (clamped == current) return {};
    return resizeWithinWorkArea(window, clamped);
}

common::Result<void, std::string> WindowBounds::resize(HWND window, const LogicalSize& size) {
    const double scale = scaleOf(window);
    return resizeWithinWorkArea(window, clampSize(toPhysical(size, scale), _limits, scale));
}

// Every resize goes through here rather than through one of the interface's calls: in the help
// sequence the minimum size already grows the window, before the size call, so only a fit below
// all of them keeps the help window on the screen and returns the keyboard to where it stood.
common::Result<void, std::string> WindowBounds::resizeWithinWorkArea(HWND window, PhysicalSize size) {
    const common::Result<PhysicalRect, std::string> current = readWindowRect(window);
    if (!current) return common::Unexpected(current.error());
    const PhysicalRect start = _positionBeforeFit.startOf(*current);
    const PhysicalRect placed = fitIntoWorkArea(start, size, workAreas(), keyboardSizeAt(scaleOf(window)));
    _positionBeforeFit.resized(start, placed);
    if (placed == *current) return {};
    if (!SetWindowPos(window, nullptr, placed.left, placed.top, placed.width(), placed.height(),
                      SWP_NOZORDER | SWP_NOACTIVATE)) {
        return win32::lastErrorFailure("SetWindowPos");
    }
    return {};
}

common::Result<void, std::string> WindowBounds::moveTo(HWND window, const LogicalPoint& position) {
    const double scale = scaleOf(window);
    _positionBeforeFit.forget();
    if (!SetWindowPos(window, nullptr, dpi::toPhysicalPixels(position.x, scale),
                      dpi::toPhysicalPixels(position.y, scale), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
        return win32::lastErrorFailure("SetWindowPos");
    }
    return {};
}

common::Result<LogicalRect, std::string> WindowBounds::read(HWND window) const {
    const common::Result<PhysicalRect, std::string> rect = readWindowRect(window);
    if (!rect) return common::Unexpected(rect.error());
    const double scale = scaleOf(window);
    auto logical = [scale](int physical) { return dpi::toLogicalPixels(static_cast<double>(physical), scale); };
    return LogicalRect{logical(rect->left), logical(rect->top), logical(rect->width()), logical(rect->height())};
}

void WindowBounds::trackingSizes(HWND window, MINMAXINFO& info) const {
    const double scale = scaleOf(window);
    if (_limits.minimum) {
        PhysicalSize minimum = toPhysical(*_limits.minimum, scale);
        // The window that asks has one; should the read fail, an empty rectangle stands in.
        const PhysicalRect rect = readWindowRect(window).valueOr(PhysicalRect{});
        if (const std::optional<PhysicalRect> work = workAreaOf(rect, workAreas())) {
            minimum = minimumWithinWorkArea(minimum, *work, keyboardSizeAt(scale));
        }
        info.ptMinTrackSize = {minimum.width, minimum.height};
    }
    if (_limits.maximum) {
        const PhysicalSize maximum = toPhysical(*_limits.maximum, scale);
        info.ptMaxTrackSize = {maximum.width, maximum.height};
    }
}

}  // namespace plugins
