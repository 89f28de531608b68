/*
 * Starts Xvfb as a child process, learns its display number through a pipe, then proves the
 * display with a trial connection. The constructor does all of this and blocks until it succeeds
 * or fails; a failure leaves its message in _problem and _display empty, which is what valid()
 * tests. The destructor stops the child, also after a failed start.
 */
#include "x11/testing/private_xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace x11::testing {

namespace {

constexpr auto startLimit = std::chrono::seconds(20);

}  // namespace

PrivateXvfb::PrivateXvfb() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        _problem = "pipe failed";
        return;
    }
    _pid = fork();
    if (_pid < 0) {
        _problem = "fork failed";
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return;
    }
    if (_pid == 0) {
        close(pipeEnds[0]);
        const int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        // The write end has no close-on-exec flag, so it stays open across execlp and Xvfb can
        // write to it by number.
        const std::string fd = std::to_string(pipeEnds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        // Reached only when execlp fails; _exit skips the exit handlers and buffered output that
        // fork copied from the test process.
        _exit(127);
    }
    // With this end still open in the parent, read() would not report end of file when Xvfb exits
    // early.
    close(pipeEnds[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + startLimit;
    while (number.empty() || number.back() != '\n') {
        // Worked out anew on each pass, so that several partial reads share one time limit.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd descriptor{pipeEnds[0], POLLIN, 0};
        if (left <= 0 || poll(&descriptor, 1, static_cast<int>(left)) <= 0) {
            _problem = "Xvfb did not report a display in time (is the xvfb package installed?)";
            break;
        }
        char buffer[16];
        const ssize_t got = read(pipeEnds[0], buffer, sizeof(buffer));
        if (got <= 0) {
            _problem = "Xvfb exited at start (is the xvfb package installed?)";
            break;
        }
        number.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    if (!_problem.empty()) {
        return;
    }
    // Drops the newline that ended the loop: "99\n" gives display ":99".
    number.pop_back();
    const std::string display = ":" + number;
    // -displayfd is written once the server listens. Without -noreset the server would reset
    // when this probe, its last client, leaves, and refuse connections meanwhile.
    xcb_connection_t* probe = xcb_connect(display.c_str(), nullptr);
    const bool connected = xcb_connection_has_error(probe) == 0;
    xcb_disconnect(probe);
    if (!connected) {
        _problem = "cannot connect to Xvfb on " + display;
        return;
    }
    _display = display;
    setenv("DISPLAY", _display.c_str(), 1);
}

PrivateXvfb::~PrivateXvfb() {
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        int status = 0;
        // Reaps the child, so no zombie stays behind and the server has ended before the
        // destructor returns.
        waitpid(_pid, &status, 0);
    }
}

}  // namespace x11::testing
