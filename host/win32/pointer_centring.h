// Brings the keyboard to the monitor under the pointer, centred in its visible area
// (monitor_centring.h), when a second start summons the window.
#pragma once

#include <windows.h>

// Moves `window` there, keeping its size and Z order and without activating it. False when
// the pointer, the monitors or the window's rectangle cannot be read, or the move fails.
bool centreOnPointerMonitor(HWND window);
