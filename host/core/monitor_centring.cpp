#include "monitor_centring.h"

#include "toolkit/centred_position.h"
#include "common/dpi_scale.h"

namespace {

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

std::optional<PixelPoint> centredOnPointerMonitor(const std::vector<plugins::MonitorDescription>& monitors,
                                                  PixelPoint pointer, PixelSize windowSize) {
    if (monitors.empty()) return std::nullopt;
    std::vector<toolkit::Display> displays;
    displays.reserve(monitors.size());
    const plugins::MonitorDescription* primary = &monitors.front();
    for (const plugins::MonitorDescription& monitor : monitors) {
        displays.push_back(toDisplay(monitor));
        if (monitor.primary && !primary->primary) primary = &monitor;
    }
    // Physical pixels on both sides: one unit for every monitor, whatever its scale.
    const toolkit::Offset position = toolkit::centredPosition(
        displays, toDisplay(*primary), {static_cast<double>(pointer.x), static_cast<double>(pointer.y)},
        {static_cast<double>(windowSize.width), static_cast<double>(windowSize.height)});
    // Truncated as the window plug-in truncates the interface's positions.
    return PixelPoint{dpi::toPhysicalPixels(position.x, 1.0), dpi::toPhysicalPixels(position.y, 1.0)};
}
