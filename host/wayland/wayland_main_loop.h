// The Wayland host's loop: waits (without spinning) on the compositor's connection, the engine's
// main-thread queue, the ending signals and the clipboard channel's wake-up, dispatches the
// compositor's events and runs the queued tasks, until the window asks to quit, a signal ends the
// session or the connection breaks.
#pragma once

#include "wayland/view_controller.h"
#include "wayland/wayland_connection.h"
#include "wayland_keyboard_window.h"

enum class WaylandLoopEnd { windowClosed, signalled, connectionLost };

class WaylandMainLoop {
public:
    // Blocks SIGTERM, SIGINT and SIGHUP for the process (before the engine's thread starts, which
    // inherits the mask), so they arrive as readable events here and the keyboard ends as if
    // closed.
    WaylandMainLoop();
    ~WaylandMainLoop();
    WaylandMainLoop(const WaylandMainLoop&) = delete;
    WaylandMainLoop& operator=(const WaylandMainLoop&) = delete;

    WaylandLoopEnd run(wayland::Connection& connection, WaylandKeyboardWindow& window,
                       wayland::ViewController& controller);

private:
    int _signalFd = -1;
};
