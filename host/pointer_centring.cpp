/*
 * Works out where a window has to go to sit centred on the pointer's monitor, and moves it there.
 * centreOnPointerMonitor reads the pointer, the window's rectangle and the monitors from the
 * system, centredOnPointerMonitor turns them into the toolkit's types and lets it choose the
 * position, and the result goes back to SetWindowPos. The calculation makes no system call of its
 * own, so it can be run with made-up monitors.
 */
#include "pointer_centring.h"

#include "screen_info/monitor_list.h"
#include "toolkit/centred_position.h"
#include "common/dpi_scale.h"

namespace {

// From edges to origin and size: left 1920 and right 3840 give x 1920 and width 1920.
toolkit::Rect toRect(const plugins::PhysicalRect& rect) {
    return {static_cast<double>(rect.left), static_cast<double>(rect.top), static_cast<double>(rect.right - rect.left),
            static_cast<double>(rect.bottom - rect.top)};
}

toolkit::Display toDisplay(const plugins::MonitorDescription& monitor) {
    toolkit::Display display;
    display.id = monitor.id;
    display.bounds = toRect(monitor.bounds);
    display.visible = toRect(monitor.work);
    return display;
}

}  // namespace

CentredOrigin centredOnPointerMonitor(const std::vector<plugins::MonitorDescription>& monitors, POINT pointer,
                                      SIZE windowSize) {
    // Must come before front(), which is undefined on an empty list.
    if (monitors.empty()) return {};
    std::vector<toolkit::Display> displays;
    displays.reserve(monitors.size());
    const plugins::MonitorDescription* primary = &monitors.front();
    for (const plugins::MonitorDescription& monitor : monitors) {
        displays.push_back(toDisplay(monitor));
        // The first monitor flagged primary wins and later ones are ignored; with none flagged,
        // the front one stays.
        if (monitor.primary && !primary->primary) primary = &monitor;
    }
    // Physical pixels on both sides: one unit for every monitor, whatever its scale.
    const toolkit::Offset position = toolkit::centredPosition(
        displays, toDisplay(*primary), {static_cast<double>(pointer.x), static_cast<double>(pointer.y)},
        {static_cast<double>(windowSize.cx), static_cast<double>(windowSize.cy)});
    // Truncated as the window plug-in truncates the interface's positions.
    return {true, {dpi::toPhysicalPixels(position.x, 1.0), dpi::toPhysicalPixels(position.y, 1.0)}};
}

bool centreOnPointerMonitor(HWND window) {
    POINT pointer{};
    RECT frame{};
    if (!GetCursorPos(&pointer) || !GetWindowRect(window, &frame)) return false;
    const CentredOrigin target =
        centredOnPointerMonitor(plugins::allMonitors(), pointer, {frame.right - frame.left, frame.bottom - frame.top});
    if (!target.found) return false;
    // With SWP_NOSIZE the two zeros for width and height are ignored.
    return SetWindowPos(window, nullptr, target.origin.x, target.origin.y, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER) != FALSE;
}
