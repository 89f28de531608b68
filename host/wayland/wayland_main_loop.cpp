/*
 * Runs the host's single loop over the compositor's connection, the engine's task queue and the
 * ending signals. Each round handles what is already waiting, sends the requests that arose, and
 * sleeps in poll only if no task ran.
 */
#include "wayland_main_loop.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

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

WaylandMainLoop::WaylandMainLoop() {
    const sigset_t set = endingSignals();
    // A signalfd delivers only signals that are blocked; unblocked, they would take their usual
    // action. If either call fails, _signalFd stays -1 and the loop runs without it.
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0) _signalFd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

WaylandMainLoop::~WaylandMainLoop() {
    if (_signalFd >= 0) ::close(_signalFd);
}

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
        // Requests wait in a buffer until flushed; sleeping before that could mean waiting for an
        // answer to something never sent.
        if (!connection.flush()) return WaylandLoopEnd::connectionLost;
        // Tasks may have queued more work or changed the wake time, so everything is looked at
        // again before sleeping.
        if (worked) continue;

        pollfd fds[] = {
            {connection.fileDescriptor(), POLLIN, 0}, {queue.fileDescriptor(), POLLIN, 0}, {_signalFd, POLLIN, 0}};
        const nfds_t count = _signalFd >= 0 ? 3 : 2;
        int timeoutMs = -1;
        if (const auto due = controller.wakeTime()) {
            // Rounded up: 0.4 ms left becomes 1, where 0 would make poll return at once, over and
            // over. A time already past is clamped to 0, and a wait lasts at most a minute.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - std::chrono::steady_clock::now());
            timeoutMs = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000));
        }
        // After EINTR no descriptor is reported ready, so the loop simply goes round again.
        if (::poll(fds, count, timeoutMs) < 0 && errno != EINTR) return WaylandLoopEnd::connectionLost;
        if (count == 3 && (fds[2].revents & POLLIN) != 0) {
            signalfd_siginfo info{};
            [[maybe_unused]] const ssize_t read = ::read(_signalFd, &info, sizeof info);
            return WaylandLoopEnd::signalled;
        }
        // Readable data is taken before a hang-up counts, so events sent just before the end are
        // still dispatched.
        if ((fds[0].revents & POLLIN) != 0) {
            if (!connection.dispatchReadable()) return WaylandLoopEnd::connectionLost;
        } else if ((fds[0].revents & (POLLERR | POLLHUP)) != 0) {
            return WaylandLoopEnd::connectionLost;
        }
    }
}
