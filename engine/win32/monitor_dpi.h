// The DPI of a monitor and of a window: 96 at 100 % scaling. Only a plausible one
// (dpi::isPlausibleDpi, 100 % to 500 %) is taken from the system; past the last source, 96.
#pragma once

#include <windows.h>

#include "common/dpi_scale.h"

namespace win32 {

// Per-monitor DPI where the system has it, else the desktop's DPI (LOGPIXELSX), else 96.
UINT dpiForMonitor(HMONITOR monitor);

// The DPI the window is drawn at (its monitor's, for a per-monitor aware process).
UINT dpiForWindow(HWND window);

}  // namespace win32
