// A private X server for tests: Xvfb on a display of its own choosing, stopped with the object.
#pragma once

#include <sys/types.h>

#include <string>

namespace x11::testing {

class PrivateXvfb {
public:
    // Starts Xvfb (-displayfd, so parallel tests never collide) and waits for it to accept
    // connections; valid() tells whether it did.
    PrivateXvfb();
    ~PrivateXvfb();
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    bool valid() const { return !_display.empty(); }
    // ":N", for xcb_connect and the DISPLAY of the tools a test runs.
    const std::string& display() const { return _display; }
    // What went wrong when not valid.
    const std::string& problem() const { return _problem; }

private:
    pid_t _pid = -1;
    std::string _display;
    std::string _problem;
};

}  // namespace x11::testing
