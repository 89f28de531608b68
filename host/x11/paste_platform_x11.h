// The X11 half of the paste request: the focused window is the X input focus, and Ctrl+V is
// typed with XTest into it (CtrlVInjection).
#pragma once

#include "ctrl_v_injection.h"
#include "paste_request.h"
#include "x11/x11_connection.h"

// Both must outlive the platform's use.
PastePlatform x11PastePlatform(x11::Connection& connection, CtrlVInjection& injection);
