// The DPI of a monitor and of a window: 96 at 100 % scaling.
#pragma once

#include <windows.h>

#include "common/dpi_scale.h"

namespace win32 {

// Per-monitor DPI where the system has it, else the desktop's DPI.
UINT dpiForMonitor(HMONITOR monitor);

// The DPI the window is drawn at (its monitor's, for a per-monitor aware process).
UINT dpiForWindow(HWND window);

}  // namespace win32
