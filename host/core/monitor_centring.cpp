#include "monitor_centring.h"

#include "common/centred_position.h"
#include "common/dpi_scale.h"

namespace {

common::CentringDisplay toDisplay(const plugins::MonitorDescription& monitor) {
    return {static_cast<double>(monitor.work.left),      static_cast<double>(monitor.work.top),
            static_cast<double>(monitor.work.width()),   static_cast<double>(monitor.work.height()),
            static_cast<double>(monitor.bounds.width()), static_cast<double>(monitor.bounds.height())};
}

}  // namespace

std::optional<PixelPoint> centredOnPointerMonitor(const std::vector<plugins::MonitorDescription>& monitors,
                                                  PixelPoint pointer, PixelSize windowSize) {
    if (monitors.empty()) return std::nullopt;
    std::vector<common::CentringDisplay> displays;
    displays.reserve(monitors.size());
    const plugins::MonitorDescription* primary = &monitors.front();
    for (const plugins::MonitorDescription& monitor : monitors) {
        displays.push_back(toDisplay(monitor));
        if (monitor.primary && !primary->primary) primary = &monitor;
    }
    // Physical pixels on both sides: one unit for every monitor, whatever its scale.
    const common::CentredPoint position = common::centredPosition(
        displays, toDisplay(*primary), static_cast<double>(pointer.x), static_cast<double>(pointer.y),
        static_cast<double>(windowSize.width), static_cast<double>(windowSize.height));
    // Truncated as the window plug-in truncates the interface's positions.
    return PixelPoint{dpi::toPhysicalPixels(position.x, 1.0), dpi::toPhysicalPixels(position.y, 1.0)};
}
