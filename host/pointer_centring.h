// Brings the keyboard to the monitor under the pointer, centred in its visible area: the rule
// the interface follows at start, applied by the host when a second start summons the window.
#pragma once

#include <windows.h>

#include <vector>

#include "screen_info/display_conversion.h"

// Where a window of `windowSize` goes (physical pixels throughout): centred in the visible area
// of the first monitor whose visible-area origin with its full extent holds `pointer`, else of
// the primary one (else the first). `found` is false when there is no monitor at all.
struct CentredOrigin {
    bool found = false;
    POINT origin{};
};
CentredOrigin centredOnPointerMonitor(const std::vector<plugins::MonitorDescription>& monitors, POINT pointer,
                                      SIZE windowSize);

// Moves `window` there, keeping its size and Z order and without activating it. False when
// the pointer, the monitors or the window's rectangle cannot be read, or the move fails.
bool centreOnPointerMonitor(HWND window);
