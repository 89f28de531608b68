/*
 * Drives the host from one loop: a turn drains the X events, runs the queued tasks and gives the
 * keys, controller and window a chance to act on their deadlines. It sleeps in poll only after a
 * turn that found no event and no task, until a descriptor is ready or the nearest deadline comes.
 */
#include "x11_main_loop.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "x11/xcb_reply.h"

namespace {

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

X11MainLoop::X11MainLoop() {
    // The same set is blocked and then read through the descriptor: an unblocked signal would take
    // its default action and end the process instead of waiting to be read.
    const sigset_t set = endingSignals();
    // Before the engine starts its thread, which inherits the mask and so never takes them.
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0) _signalFd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

X11MainLoop::~X11MainLoop() {
    if (_signalFd >= 0) ::close(_signalFd);
}

LoopEnd X11MainLoop::run(x11::Connection& connection, X11Window& window, x11::ViewController& controller,
                         X11PasteKeys& keys) {
    posix::MainThreadQueue& queue = controller.mainThreadQueue();
    for (;;) {
        bool worked = false;
        while (const auto event = x11::takeReply(xcb_poll_for_event(connection.get()))) {
            connection.noteEventTime(*event);
            if (!keys.handleEvent(event.get())) window.handleEvent(*event);
            worked = true;
            // Checked after each event, so that a window that has asked to quit is handed no more
            // of them.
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
        pollfd fds[] = {
            {connection.fileDescriptor(), POLLIN, 0}, {queue.fileDescriptor(), POLLIN, 0}, {_signalFd, POLLIN, 0}};
        const nfds_t count = _signalFd >= 0 ? 3 : 2;
        int timeoutMs = -1;
        for (const auto due : {keys.deadline(), controller.wakeTime(), window.wakeTime()}) {
            if (!due) continue;
            // Rounded up, or 0.4 ms left would become 0 and the loop would spin until the
            // deadline. An overdue deadline gives 0, a distant one at most a minute, and -1 means
            // none is set, so poll waits without limit.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - std::chrono::steady_clock::now());
            const int ms = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000));
            timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
        }
        if (::poll(fds, count, timeoutMs) < 0 && errno != EINTR) return LoopEnd::connectionLost;
        if (count == 3 && (fds[2].revents & POLLIN) != 0) {
            signalfd_siginfo info{};
            [[maybe_unused]] const ssize_t read = ::read(_signalFd, &info, sizeof info);
            return LoopEnd::signalled;
        }
        // While input can still be read, the next turn takes those events first; a hang-up with
        // nothing left to read ends the loop.
        if ((fds[0].revents & (POLLERR | POLLHUP)) != 0 && (fds[0].revents & POLLIN) == 0) {
            return LoopEnd::connectionLost;
        }
    }
}
