// The Wayland host's loop: waits (without spinning) on the compositor's connection, the engine's
// main-thread queue, the ending signals and the clipboard channel's wake-up, dispatches the
// compositor's events and runs the queued tasks, until the window asks to quit, a signal ends the
// session or the connection breaks.
#pragma once

#include "posix/ending_signals.h"
#include "wayland/view_controller.h"
#include "wayland/wayland_connection.h"
#include "wayland_keyboard_window.h"

enum class WaylandLoopEnd { windowClosed, signalled, connectionLost };

class WaylandMainLoop {
public:
    // Made before the engine's thread starts: SIGTERM, SIGINT and SIGHUP then arrive as readable
    // events here and the keyboard ends as if closed (posix::EndingSignals).
    WaylandMainLoop() = default;

    WaylandLoopEnd run(wayland::Connection& connection, WaylandKeyboardWindow& window,
                       wayland::ViewController& controller);

private:
    posix::EndingSignals _endingSignals;
};
