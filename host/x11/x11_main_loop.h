// The X11 host's message loop: waits (without spinning) on the X connection, the engine's
// main-thread queue, the termination signals and the deadlines of the paste keys (a keycode lent
// to `v`), of the view controller (the clipboard's hand-over) and of the window (the keyboard's
// hand-over to another), hands each X event to the paste keys and then the window, and runs the
// queued tasks, until the window asks to quit, a signal ends the session or the connection breaks.
#pragma once

#include "posix/ending_signals.h"
#include "x11/view_controller.h"
#include "x11/x11_connection.h"
#include "x11_paste_keys.h"
#include "x11_window.h"

enum class LoopEnd { windowClosed, signalled, connectionLost };

class X11MainLoop {
public:
    // Made before any thread starts: SIGTERM, SIGINT and SIGHUP then arrive as readable events
    // here and the keyboard ends as if closed, the clipboard handed over (posix::EndingSignals).
    X11MainLoop() = default;

    LoopEnd run(x11::Connection& connection, X11Window& window, x11::ViewController& controller, X11PasteKeys& keys);

private:
    posix::EndingSignals _endingSignals;
};
