// The monitors attached now, as Win32 enumerates them, that can hold the keyboard at their DPI
// (placeable_monitors.h: the largest alone when none can).
#pragma once

#include <vector>

#include "monitor_description.h"

namespace plugins {

// Empty only when the system reports no monitor at all.
std::vector<MonitorDescription> allMonitors();

}  // namespace plugins
