#include "monitor_centring.h"

#include "common/centred_position.h"
#include "common/dpi_scale.h"

namespace {

common::LogicalSize asDoubles(common::PhysicalSize size) {
    return {static_cast<double>(size.width), static_cast<double>(size.height)};
}

common::CentringDisplay toDisplay(const plugins::MonitorDescription& monitor) {
    const common::LogicalPoint origin{static_cast<double>(monitor.work.left), static_cast<double>(monitor.work.top)};
    return {common::LogicalRect::fromOriginAndSize(origin, asDoubles(monitor.work.size())),
            asDoubles(monitor.bounds.size())};
}

}  // namespace

std::optional<common::PhysicalPoint> centredOnPointerMonitor(const std::vector<plugins::MonitorDescription>& monitors,
                                                             common::PhysicalPoint pointer,
                                                             common::PhysicalSize windowSize) {
    if (monitors.empty()) return std::nullopt;
    std::vector<common::CentringDisplay> displays;
    displays.reserve(monitors.size());
    const plugins::MonitorDescription* primary = &monitors.front();
    for (const plugins::MonitorDescription& monitor : monitors) {
        displays.push_back(toDisplay(monitor));
        if (monitor.primary && !primary->primary) primary = &monitor;
    }
    // Physical pixels on both sides: one unit for every monitor, whatever its scale.
    const common::LogicalPoint position = common::centredPosition(
        displays, toDisplay(*primary), {static_cast<double>(pointer.x), static_cast<double>(pointer.y)},
        asDoubles(windowSize));
    // Truncated as the window plug-in truncates the interface's positions.
    return common::PhysicalPoint{dpi::toPhysicalPixels(position.x, 1.0), dpi::toPhysicalPixels(position.y, 1.0)};
}
