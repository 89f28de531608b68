// The keyboard on Wayland: the engine's view on a layer surface of the overlay layer that never
// takes the keyboard focus, started by the host core's EngineWindowStart as the X11 and Windows
// windows are (screen information, then window control, shown at the first frame, closed with a
// start failure when none comes in time). Closing it, by "X" or by the compositor, asks the loop
// to end.
#pragma once

#include "common/geometry.h"
#include "engine_window_start.h"
#include "runtime/project.h"
#include "runtime/start_failure.h"
#include "wayland/view_controller.h"

namespace wayland {
class Connection;
}

class WaylandKeyboardWindow {
public:
    WaylandKeyboardWindow(wayland::Connection& connection, const runtime::Project& project, common::LogicalSize size);
    ~WaylandKeyboardWindow();  // releases the view controller first
    WaylandKeyboardWindow(const WaylandKeyboardWindow&) = delete;
    WaylandKeyboardWindow& operator=(const WaylandKeyboardWindow&) = delete;

    // Starts the interface on its surface; false, with failure() saying why, when it cannot.
    bool create();

    wayland::ViewController* viewController() const { return _start.viewController(); }
    // Why create failed, or why the window closed before its first frame; no problem otherwise.
    const runtime::StartFailure& failure() const { return _start.failure(); }
    // The window was closed: the loop ends, and the window goes after it.
    bool quitRequested() const { return _quitRequested; }

private:
    EngineWindowStart<wayland::ViewController>::Platform startPlatform();

    wayland::Connection& _connection;
    common::LogicalSize _size;
    bool _quitRequested = false;
    EngineWindowStart<wayland::ViewController> _start;
};
