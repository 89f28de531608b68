// The rule that brings the keyboard to the monitor under the pointer, centred in its visible
// area: the one the interface follows at start, applied by a host when a later start summons
// the running keyboard. Pure, in physical pixels, so both hosts share it.
#pragma once

#include <optional>
#include <vector>

#include "common/geometry.h"
#include "screen_info/monitor_description.h"

// Where a window of `windowSize` goes: centred in the visible area of the first monitor whose
// visible-area origin with its full extent holds `pointer`, else of the primary one (else the
// first). nullopt when there is no monitor at all.
std::optional<common::PhysicalPoint> centredOnPointerMonitor(const std::vector<plugins::MonitorDescription>& monitors,
                                                             common::PhysicalPoint pointer,
                                                             common::PhysicalSize windowSize);

// The monitor centredOnPointerMonitor centres on, for a window that must fit its visible area
// first; nullptr when there is no monitor at all.
const plugins::MonitorDescription* pointerMonitor(const std::vector<plugins::MonitorDescription>& monitors,
                                                  common::PhysicalPoint pointer);
