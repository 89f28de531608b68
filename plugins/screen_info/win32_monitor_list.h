// The monitors attached now, as Win32 enumerates them.
#pragma once

#include <vector>

#include "monitor_description.h"

namespace plugins {

// Empty only when the system reports no monitor at all.
std::vector<MonitorDescription> allMonitors();

}  // namespace plugins
