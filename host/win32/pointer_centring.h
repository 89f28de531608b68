// Brings the keyboard to the monitor under the pointer, centred in its visible area, when a
// second start summons the window while it stands on another monitor (monitor_centring.h).
#pragma once

#include <windows.h>

// Moves `window` there, keeping its size and Z order and without activating it; on the
// pointer's monitor already, it stays where the user put it. False when the pointer, the
// monitors or the window's rectangle cannot be read, or the move fails.
bool summonToPointerMonitor(HWND window);
