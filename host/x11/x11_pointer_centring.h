// Brings the X11 keyboard to the monitor under the pointer, centred in its visible area
// (monitor_centring.h), when a later start summons it.
#pragma once

#include <xcb/xcb.h>

#include "x11/x11_connection.h"

// Moves `window` there, keeping its size and stacking and without giving it the focus; only a
// monitor that holds the keyboard at `dpi` counts. False when the pointer, the monitors or the
// window's geometry cannot be read.
bool centreOnPointerMonitor(x11::Connection& connection, xcb_window_t window, unsigned dpi);
