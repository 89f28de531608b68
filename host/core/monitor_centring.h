// The rule that brings the keyboard to the monitor under the pointer, centred in its visible
// area: the one the interface follows at start, applied by a host when a later start summons
// the running keyboard. Pure, in physical pixels, so both hosts share it.
#pragma once

#include <optional>
#include <vector>

#include "screen_info/monitor_description.h"

struct PixelPoint {
    long x = 0;
    long y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct PixelSize {
    long width = 0;
    long height = 0;
};

// Where a window of `windowSize` goes: centred in the visible area of the first monitor whose
// visible-area origin with its full extent holds `pointer`, else of the primary one (else the
// first). nullopt when there is no monitor at all.
std::optional<PixelPoint> centredOnPointerMonitor(const std::vector<plugins::MonitorDescription>& monitors,
                                                  PixelPoint pointer, PixelSize windowSize);
