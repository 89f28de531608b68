#include "x11_main_loop.h"

#include <poll.h>

#include <cerrno>

#include "posix/poll_timeout.h"
#include "x11/xcb_reply.h"

LoopEnd X11MainLoop::run(x11::Connection& connection, X11Window& window, x11::ViewController& controller,
                         X11PasteKeys& keys) {
    posix::MainThreadQueue& queue = controller.mainThreadQueue();
    for (;;) {
        bool worked = false;
        while (const auto event = x11::takeReply(xcb_poll_for_event(connection.get()))) {
            connection.noteEventTime(*event);
            if (!keys.handleEvent(event.get())) window.handleEvent(*event);
            worked = true;
            if (window.quitRequested()) return LoopEnd::windowClosed;
        }
        if (queue.runPending() > 0) worked = true;
        keys.afterEvents();
        controller.onWakeTime();
        window.onWakeTime();
        if (window.quitRequested()) return LoopEnd::windowClosed;
        if (connection.failed()) return LoopEnd::connectionLost;
        connection.flush();
        // Work may have read replies that brought events along: look again before sleeping.
        if (worked) continue;
        pollfd fds[] = {{connection.fileDescriptor(), POLLIN, 0},
                        {queue.fileDescriptor(), POLLIN, 0},
                        {_endingSignals.fileDescriptor(), POLLIN, 0}};
        const nfds_t count = _endingSignals.fileDescriptor() >= 0 ? 3 : 2;
        const int timeoutMs = posix::pollTimeout({keys.deadline(), controller.wakeTime(), window.wakeTime()});
        if (::poll(fds, count, timeoutMs) < 0 && errno != EINTR) return LoopEnd::connectionLost;
        if (_endingSignals.take(fds[2].revents)) return LoopEnd::signalled;
        if ((fds[0].revents & (POLLERR | POLLHUP)) != 0 && (fds[0].revents & POLLIN) == 0) {
            return LoopEnd::connectionLost;
        }
    }
}
