#include "placeable_monitors.h"

#include <algorithm>

namespace plugins {

bool holdsKeyboard(const MonitorDescription& monitor) {
    const double scale = dpi::scaleForDpi(monitor.dpi);
    return monitor.work.width() >= dpi::toPhysicalPixels(keyboardWidth, scale) &&
           monitor.work.height() >= dpi::toPhysicalPixels(keyboardHeight, scale);
}

std::vector<MonitorDescription> placeableMonitors(std::vector<MonitorDescription> monitors,
                                                  const std::optional<MonitorDescription>& wholeScreen) {
    const bool anyPrimary = std::any_of(monitors.begin(), monitors.end(), [](const auto& m) { return m.primary; });
    std::vector<MonitorDescription> kept;
    std::copy_if(monitors.begin(), monitors.end(), std::back_inserter(kept), holdsKeyboard);
    if (kept.empty() && wholeScreen) {
        kept.push_back(*wholeScreen);
        // A window manager's work area made of tiny monitors (openbox: their bounding box) says
        // nothing about where the keyboard can stand.
        if (!holdsKeyboard(kept.front())) kept.front().work = kept.front().bounds;
    } else if (kept.empty() && !monitors.empty()) {
        const auto area = [](const MonitorDescription& m) {
            return static_cast<long long>(std::max(0, m.work.width())) * std::max(0, m.work.height());
        };
        kept.push_back(*std::max_element(monitors.begin(), monitors.end(),
                                         [&](const auto& a, const auto& b) { return area(a) < area(b); }));
    }
    if (anyPrimary && !kept.empty() &&
        std::none_of(kept.begin(), kept.end(), [](const auto& m) { return m.primary; })) {
        kept.front().primary = true;
    }
    return kept;
}

}  // namespace plugins
