// pelvorin on a Wayland compositor that offers layer-shell and virtual-keyboard: the keyboard
// window on the compositor's current output, run until it is closed, a signal ends the session
// or the compositor goes. The X11 program's entry chooses it (entry.cpp).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/geometry.h"
#include "common/result.h"
#include "runtime/project.h"
#include "runtime/start_failure.h"
#include "wayland/wayland_connection.h"

// The compositor of WAYLAND_DISPLAY when it offers both protocols the keyboard needs; otherwise
// why not (no WAYLAND_DISPLAY, no connection, which protocol is missing).
common::Result<std::unique_ptr<wayland::Connection>, std::string> openKeyboardCompositor();

// Runs the keyboard of `project` at `size` and returns the exit status: 0 once closed or
// signalled, 1 when it could not start (told through `reportStartFailure`, which may show a
// window of its own) or the compositor went.
int runWaylandKeyboard(wayland::Connection& connection, const runtime::Project& project, common::LogicalSize size,
                       const std::function<void(const runtime::StartFailure&)>& reportStartFailure);
