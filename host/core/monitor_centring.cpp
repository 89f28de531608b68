/*
 * Chooses a monitor by the pointer or by the window's area, and computes where a window goes to be
 * centred on the pointer's one. The shared display code works on doubles, so monitors are
 * converted to it first, still in physical pixels, and the result is converted back at a scale of
 * 1. summonedPosition builds on the others and gives a position just when the window has to change
 * monitor.
 */
#include "monitor_centring.h"

#include "common/centred_position.h"
#include "common/dpi_scale.h"

namespace {

common::LogicalSize asDoubles(common::PhysicalSize size) {
    return {static_cast<double>(size.width), static_cast<double>(size.height)};
}

// Pairs the work area's rectangle with the size of the full bounds; the types are called logical,
// but the numbers stay physical pixels.
common::CentringDisplay toDisplay(const plugins::MonitorDescription& monitor) {
    const common::LogicalPoint origin{static_cast<double>(monitor.work.left), static_cast<double>(monitor.work.top)};
    return {common::LogicalRect::fromOriginAndSize(origin, asDoubles(monitor.work.size())),
            asDoubles(monitor.bounds.size())};
}

}  // namespace

// The result points into `monitors`, so it is valid only as long as that vector is left unchanged.
// It is null when the list is empty.
const plugins::MonitorDescription* pointerMonitor(const std::vector<plugins::MonitorDescription>& monitors,
                                                  common::PhysicalPoint pointer) {
    if (monitors.empty()) return nullptr;
    std::vector<common::CentringDisplay> displays;
    displays.reserve(monitors.size());
    std::size_t primary = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        displays.push_back(toDisplay(monitors[i]));
        // The first monitor flagged primary wins: with flags no, yes, yes the index goes from 0 to
        // 1 and stays there. With none flagged, the first monitor serves.
        if (monitors[i].primary && !monitors[primary].primary) primary = i;
    }
    // Physical pixels on both sides: one unit for every monitor, whatever its scale.
    const common::CentringDisplay& chosen = common::pointerDisplay(
        displays, displays[primary], {static_cast<double>(pointer.x), static_cast<double>(pointer.y)});
    // The chosen display's place in `displays` is its monitor's index. This needs a reference to
    // an element of that vector, which is why displays[primary] is passed and not a copy.
    return &monitors[static_cast<std::size_t>(&chosen - displays.data())];
}

std::optional<common::PhysicalPoint> centredOnPointerMonitor(const std::vector<plugins::MonitorDescription>& monitors,
                                                             common::PhysicalPoint pointer,
                                                             common::PhysicalSize windowSize) {
    const plugins::MonitorDescription* monitor = pointerMonitor(monitors, pointer);
    if (monitor == nullptr) return std::nullopt;
    const common::CentringDisplay display = toDisplay(*monitor);
    const common::LogicalPoint position = common::centredPosition(
        {&display, 1}, display, {static_cast<double>(pointer.x), static_cast<double>(pointer.y)},
        asDoubles(windowSize));
    // Truncated as the window plug-in truncates the interface's positions.
    return common::PhysicalPoint{dpi::toPhysicalPixels(position.x, 1.0), dpi::toPhysicalPixels(position.y, 1.0)};
}

const plugins::MonitorDescription* windowMonitor(const std::vector<plugins::MonitorDescription>& monitors,
                                                 const common::PhysicalRect& window) {
    const plugins::MonitorDescription* best = nullptr;
    // Starting at 0 with a strict comparison, a window that touches no monitor gives null, and on
    // a tie the earlier monitor stays. A window 600 high with 500 of its width on one monitor and
    // 300 on the next compares 300000 with 180000.
    long long bestShared = 0;
    for (const plugins::MonitorDescription& monitor : monitors) {
        const long long shared = window.intersected(monitor.bounds).area();
        if (shared > bestShared) {
            best = &monitor;
            bestShared = shared;
        }
    }
    return best;
}

std::optional<common::PhysicalPoint> summonedPosition(const std::vector<plugins::MonitorDescription>& monitors,
                                                      common::PhysicalPoint pointer,
                                                      const common::PhysicalRect& window) {
    const plugins::MonitorDescription* target = pointerMonitor(monitors, pointer);
    // Both functions return addresses within the same vector, so comparing pointers compares
    // monitors. A window on no monitor gives null, which differs from the target, so it is centred
    // too.
    if (target == nullptr || windowMonitor(monitors, window) == target) return std::nullopt;
    return centredOnPointerMonitor(monitors, pointer, window.size());
}
