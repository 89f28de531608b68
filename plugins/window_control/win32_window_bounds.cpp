#include "win32_window_bounds.h"

#include <optional>
#include <vector>

#include "common/dpi_scale.h"
#include "win32/monitor_dpi.h"
#include "win32/win32_error.h"
#include "win32_monitor_list.h"

namespace plugins {
namespace {

double scaleOf(HWND window) { return dpi::scaleForDpi(win32::dpiForWindow(window)); }

std::vector<PhysicalRect> workAreas() {
    std::vector<PhysicalRect> areas;
    for (const MonitorDescription& monitor : allMonitors()) areas.push_back(monitor.work);
    return areas;
}

bool readWindowRect(HWND window, PhysicalRect& rect, std::string& error) {
    RECT r{};
    if (!GetWindowRect(window, &r)) {
        error = win32::lastErrorText("GetWindowRect");
        return false;
    }
    rect = {r.left, r.top, r.right, r.bottom};
    return true;
}

}  // namespace

bool WindowBounds::setLimit(HWND window, SizeLimit limit, const LogicalSize& size, std::string& error) {
    _limits.set(limit, size);
    PhysicalRect rect;
    if (!readWindowRect(window, rect, error)) return false;
    const PhysicalSize current{static_cast<int>(rect.width()), static_cast<int>(rect.height())};
    const PhysicalSize clamped = clampSize(current, _limits, scaleOf(window));
    return clamped == current || resizeWithinWorkArea(window, clamped, error);
}

bool WindowBounds::resize(HWND window, const LogicalSize& size, std::string& error) {
    const double scale = scaleOf(window);
    return resizeWithinWorkArea(window, clampSize(toPhysical(size, scale), _limits, scale), error);
}

// Every resize goes through here rather than through one of the interface's calls: in the help
// sequence the minimum size already grows the window, before the size call, so only a fit below
// all of them keeps the help window on the screen and returns the keyboard to where it stood.
bool WindowBounds::resizeWithinWorkArea(HWND window, PhysicalSize size, std::string& error) {
    PhysicalRect current;
    if (!readWindowRect(window, current, error)) return false;
    const PhysicalRect start = _positionBeforeFit.startOf(current);
    const PhysicalRect placed = fitIntoWorkArea(start, size, workAreas());
    _positionBeforeFit.resized(start, placed);
    if (placed == current) return true;
    if (!SetWindowPos(window, nullptr, placed.left, placed.top, placed.width(), placed.height(),
                      SWP_NOZORDER | SWP_NOACTIVATE)) {
        error = win32::lastErrorText("SetWindowPos");
        return false;
    }
    return true;
}

bool WindowBounds::moveTo(HWND window, const LogicalPoint& position, std::string& error) {
    const double scale = scaleOf(window);
    _positionBeforeFit.forget();
    if (!SetWindowPos(window, nullptr, dpi::toPhysicalPixels(position.x, scale),
                      dpi::toPhysicalPixels(position.y, scale), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
        error = win32::lastErrorText("SetWindowPos");
        return false;
    }
    return true;
}

bool WindowBounds::read(HWND window, LogicalBounds& bounds, std::string& error) const {
    PhysicalRect rect;
    if (!readWindowRect(window, rect, error)) return false;
    const double scale = scaleOf(window);
    auto logical = [scale](long physical) { return dpi::toLogicalPixels(static_cast<double>(physical), scale); };
    bounds = {{logical(rect.left), logical(rect.top)}, {logical(rect.width()), logical(rect.height())}};
    return true;
}

void WindowBounds::trackingSizes(HWND window, MINMAXINFO& info) const {
    const double scale = scaleOf(window);
    if (_limits.minimum) {
        PhysicalSize minimum = toPhysical(*_limits.minimum, scale);
        PhysicalRect rect;
        std::string unused;
        readWindowRect(window, rect, unused);  // the window that asks has one
        if (const std::optional<PhysicalRect> work = workAreaOf(rect, workAreas())) {
            minimum = minimumWithinWorkArea(minimum, *work);
        }
        info.ptMinTrackSize = {minimum.width, minimum.height};
    }
    if (_limits.maximum) {
        const PhysicalSize maximum = toPhysical(*_limits.maximum, scale);
        info.ptMaxTrackSize = {maximum.width, maximum.height};
    }
}

}  // namespace plugins
