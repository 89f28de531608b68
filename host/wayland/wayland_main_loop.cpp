#include "wayland_main_loop.h"

#include <poll.h>

#include <cerrno>

#include "posix/poll_timeout.h"

WaylandLoopEnd WaylandMainLoop::run(wayland::Connection& connection, WaylandKeyboardWindow& window,
                                    wayland::ViewController& controller) {
    posix::MainThreadQueue& queue = controller.mainThreadQueue();
    for (;;) {
        // Events read meanwhile (by a round trip), then the engine's tasks.
        if (!connection.dispatchPending()) return WaylandLoopEnd::connectionLost;
        if (window.quitRequested()) return WaylandLoopEnd::windowClosed;
        const bool worked = queue.runPending() > 0;
        controller.onWakeTime();
        if (window.quitRequested()) return WaylandLoopEnd::windowClosed;
        if (!connection.flush()) return WaylandLoopEnd::connectionLost;
        if (worked) continue;

        pollfd fds[] = {{connection.fileDescriptor(), POLLIN, 0},
                        {queue.fileDescriptor(), POLLIN, 0},
                        {_endingSignals.fileDescriptor(), POLLIN, 0}};
        const nfds_t count = _endingSignals.fileDescriptor() >= 0 ? 3 : 2;
        const int timeoutMs = posix::pollTimeout({controller.wakeTime()});
        if (::poll(fds, count, timeoutMs) < 0 && errno != EINTR) return WaylandLoopEnd::connectionLost;
        if (_endingSignals.take(fds[2].revents)) return WaylandLoopEnd::signalled;
        if ((fds[0].revents & POLLIN) != 0) {
            if (!connection.dispatchReadable()) return WaylandLoopEnd::connectionLost;
        } else if ((fds[0].revents & (POLLERR | POLLHUP)) != 0) {
            return WaylandLoopEnd::connectionLost;
        }
    }
}
