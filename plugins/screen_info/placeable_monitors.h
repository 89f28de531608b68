// Which monitors the keyboard may stand on. Its size is fixed (help is only larger), so a
// monitor whose visible area cannot hold it, such as a 1 x 1 or 10 x 10 one that `xrandr
// --setmonitor` makes, would shrink it to that monitor or centre it off every screen. Pure, so
// that both programs choose alike.
#pragma once

#include <optional>
#include <vector>

#include "monitor_description.h"

namespace plugins {

// The keyboard's own size in logical pixels: the smallest the window ever is.
inline constexpr double keyboardWidth = 490;
inline constexpr double keyboardHeight = 185;

// Whether the monitor's visible area holds the keyboard at the monitor's DPI.
bool holdsKeyboard(const MonitorDescription& monitor);

// The monitors that hold the keyboard, in their order; when none does, `wholeScreen` alone (on
// X11 the root window, which every monitor is a part of; all of it visible when its own visible
// area cannot hold the keyboard either) or, without one, the largest visible area alone (the
// first of equals). A primary left out passes its mark to the first one kept.
std::vector<MonitorDescription> placeableMonitors(std::vector<MonitorDescription> monitors,
                                                  const std::optional<MonitorDescription>& wholeScreen = std::nullopt);

}  // namespace plugins
