/*
 * Runs a child process and collects its standard output while answering X events on the caller's
 * thread. One loop in runTool alternates between draining the connection, polling the pipe and the
 * X socket together, and checking for the child's exit. Serving inside that loop matters because
 * the child may be blocked on an answer from this very connection.
 */
#include "x11/testing/tool_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "x11/xcb_reply.h"

extern char** environ;

namespace x11::testing {

namespace {

// Handles events until xcb has none left, without blocking. Each event is freed at the end of its
// turn, so serve must not keep the pointer; with an empty serve the events are simply discarded.
void drain(xcb_connection_t* connection, const std::function<void(const xcb_generic_event_t*)>& serve) {
    if (connection == nullptr) {
        return;
    }
    while (const Reply<xcb_generic_event_t> event = takeReply(xcb_poll_for_event(connection))) {
        if (serve) {
            serve(event.get());
        }
    }
}

}  // namespace

void serveEvents(xcb_connection_t* connection, const std::function<void(const xcb_generic_event_t*)>& serve,
                 std::chrono::milliseconds wait) {
    // Requests still buffered must reach the server before the wait, or the events they cause
    // could not arrive during it.
    xcb_flush(connection);
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    poll(&descriptor, 1, static_cast<int>(wait.count()));
    drain(connection, serve);
    xcb_flush(connection);
}

ToolRun runTool(const std::vector<std::string>& argv, xcb_connection_t* connection,
                const std::function<void(const xcb_generic_event_t*)>& serve, std::chrono::milliseconds limit) {
    ToolRun run;
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the tool; the copy dup2 makes on its standard
    // output lacks the flag and stays open.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> arguments;
    for (const std::string& argument : argv) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, read would never report the end of the output.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool open = true;
    int status = 0;
    bool exited = false;
    while (!exited) {
        if (connection != nullptr) {
            xcb_flush(connection);
            drain(connection, serve);
            xcb_flush(connection);
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            // The blocking waitpid after SIGKILL reaps the child, so no zombie remains. Output
            // read so far is kept.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            close(pipeEnds[0]);
            run.status = -1;
            return run;
        }
        // poll skips an entry whose descriptor is -1, which drops the finished pipe or an absent
        // connection.
        pollfd descriptors[2] = {{open ? pipeEnds[0] : -1, POLLIN, 0},
                                 {connection != nullptr ? xcb_get_file_descriptor(connection) : -1, POLLIN, 0}};
        // The tool's exit shows as the pipe's end; after that, a short wait between checks.
        poll(descriptors, 2, open ? static_cast<int>(std::min<long long>(left, 100)) : 5);
        if (open && (descriptors[0].revents & (POLLIN | POLLHUP)) != 0) {
            char buffer[65536];
            const ssize_t got = read(pipeEnds[0], buffer, sizeof(buffer));
            if (got > 0) {
                run.output.append(buffer, static_cast<std::size_t>(got));
            } else {
                open = false;
            }
        }
        if (!open) {
            exited = waitpid(pid, &status, WNOHANG) == pid;
        }
    }
    close(pipeEnds[0]);
    // A tool ended by a signal has no exit code and also reports -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace x11::testing
