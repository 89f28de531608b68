// Brings the X11 keyboard to the monitor under the pointer, centred in its visible area, when a
// later start summons it while it stands on another monitor (monitor_centring.h).
#pragma once

#include <xcb/xcb.h>

#include "x11/x11_connection.h"

// Moves `window` there, keeping its size and stacking and without giving it the focus; on the
// pointer's monitor already, it stays where the user put it. Only a monitor that holds the
// keyboard at `dpi` counts. False when the pointer, the monitors or the window's geometry cannot
// be read.
bool summonToPointerMonitor(x11::Connection& connection, xcb_window_t window, unsigned dpi);
