// Times a program's start: process start -> its first top-level window mapped. Watches the root
// window's children, then forks and executes the program in its own process group, and prints
//   pid PID map_us MICROSECONDS window WINDOW x X y Y width W height H
// once a new top-level window (not one of those given with --ignore) is mapped. The program
// keeps running; the caller stops it by its process group. Exit 1 when nothing maps in time.
//
//   map_watch [--timeout SECONDS] [--ignore WINDOW]... [--output FILE] -- PROGRAM [ARGS...]
// The program's standard output and error go to FILE (default /dev/null), never to ours: a
// caller reading our line must not wait for the program to close them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "x11/event_type.h"
#include "x11/xcb_reply.h"
#include "x11_connection.h"

int main(int argc, char** argv) {
    double timeoutSeconds = 30;
    std::set<xcb_window_t> ignored;
    const char* output = "/dev/null";
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            timeoutSeconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--ignore") == 0 && i + 1 < argc) {
            ignored.insert(static_cast<xcb_window_t>(std::strtoul(argv[++i], nullptr, 0)));
        } else if (std::strcmp(argv[i], "--output") == 0 && i + 1 < argc) {
            output = argv[++i];
        } else {
            std::fprintf(
                stderr,
                "usage: map_watch [--timeout SECONDS] [--ignore WINDOW]... [--output FILE] -- PROGRAM [ARGS...]\n");
            return 2;
        }
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr, "map_watch: no program given after --\n");
        return 2;
    }
    char** program = argv + i + 1;

    bench::X11Connection x;
    if (!x.isOpen()) {
        std::fprintf(stderr, "map_watch: cannot open the X display\n");
        return 1;
    }
    xcb_connection_t* c = x.get();
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, x.screen()->root, XCB_CW_EVENT_MASK, &mask);
    x11::takeReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // the mask is in force

    const std::int64_t started = bench::monotonicNanoseconds();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("map_watch: fork");
        return 1;
    }
    if (pid == 0) {
        setsid();
        close(xcb_get_file_descriptor(c));
        const int out = open(output, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (out < 0) {
            std::fprintf(stderr, "map_watch: cannot open %s: %s\n", output, std::strerror(errno));
            _exit(127);
        }
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        dup2(in, STDIN_FILENO);
        execvp(program[0], program);
        std::fprintf(stderr, "map_watch: cannot run %s: %s\n", program[0], std::strerror(errno));
        _exit(127);
    }

    const std::int64_t deadline = started + static_cast<std::int64_t>(timeoutSeconds * 1e9);
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        const auto event = x11::takeReply(xcb_poll_for_event(c));
        if (event == nullptr) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::fprintf(stderr, "map_watch: %s ended before it mapped a window\n", program[0]);
                return 1;
            }
            const std::int64_t left = deadline - bench::monotonicNanoseconds();
            if (left <= 0 || xcb_connection_has_error(c)) {
                std::fprintf(stderr, "map_watch: %s mapped no window within %.0f s\n", program[0], timeoutSeconds);
                kill(-pid, SIGTERM);
                return 1;
            }
            // Short slices: the child's end is noticed too.
            poll(&fd, 1, static_cast<int>(left / 1000000 < 100 ? left / 1000000 + 1 : 100));
            continue;
        }
        const std::int64_t now = bench::monotonicNanoseconds();
        if (x11::eventType(*event) == XCB_MAP_NOTIFY) {
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
            if (map->event == x.screen()->root && ignored.count(map->window) == 0) {
                const auto g = x11::takeReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, map->window), nullptr));
                std::printf("pid %d map_us %lld window 0x%x x %d y %d width %d height %d\n", pid,
                            static_cast<long long>((now - started) / 1000), map->window, g ? g->x : 0, g ? g->y : 0,
                            g ? g->width : 0, g ? g->height : 0);
                return 0;
            }
        }
    }
}
