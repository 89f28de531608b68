// The rule that brings the keyboard to the monitor under the pointer, centred in its visible
// area: the one the interface follows at start, applied by a host when a later start summons
// the running keyboard and it stands on another monitor. Pure, in physical pixels, so both hosts
// share it.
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

// The monitor the window stands on: the one whose full rectangle it overlaps most (the first of
// equals); nullptr when it overlaps none (it is off every screen).
const plugins::MonitorDescription* windowMonitor(const std::vector<plugins::MonitorDescription>& monitors,
                                                 const common::PhysicalRect& window);

// Where a summons puts the window: nullopt when it stays where the user put it, on the pointer's
// monitor already (or there is no monitor at all); else its new origin, centredOnPointerMonitor.
std::optional<common::PhysicalPoint> summonedPosition(const std::vector<plugins::MonitorDescription>& monitors,
                                                      common::PhysicalPoint pointer,
                                                      const common::PhysicalRect& window);
