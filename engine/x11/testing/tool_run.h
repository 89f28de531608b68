// Runs a command-line tool (xclip, setxkbmap) to its end while the test keeps serving its own X
// connection: a tool that reads our selection waits on our answers.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace x11::testing {

struct ToolRun {
    int status = -1;     // the exit code; -1 when it had to be stopped at the limit or did not start
    std::string output;  // its standard output
};

// Runs `argv` (with this process's DISPLAY) until it exits or `limit` passes; meanwhile every
// event of `connection` (may be null) goes to `serve`, which must not free it.
ToolRun runTool(const std::vector<std::string>& argv, xcb_connection_t* connection = nullptr,
                const std::function<void(const xcb_generic_event_t*)>& serve = {},
                std::chrono::milliseconds limit = std::chrono::seconds(10));

// Sends every event already queued or readable on `connection` to `serve`, waiting at most
// `wait` for the first.
void serveEvents(xcb_connection_t* connection, const std::function<void(const xcb_generic_event_t*)>& serve,
                 std::chrono::milliseconds wait);

}  // namespace x11::testing
