// Times a program's start: process start -> its first top-level window on the screen, and ->
// the first pixels the program drew in it. Watches the root window's children, then forks and
// executes the program in its own process group, and prints
//   pid PID map_us MICROSECONDS pixels_us MICROSECONDS window WINDOW x X y Y width W height H
// once a new top-level window (not one of those given with --ignore) is on the screen and shows
// something drawn (pixels_us is -1 when nothing was drawn within the timeout). The program keeps
// running; the caller stops it by its process group. Exit 1 when nothing maps in time.
//
//   map_watch [--timeout SECONDS] [--ignore WINDOW]... [--output FILE] -- PROGRAM [ARGS...]
// The program's standard output and error go to FILE (default /dev/null), never to ours: a
// caller reading our line must not wait for the program to close them.
//
// "On the screen" is the window's first VisibilityNotify that is not fully obscured: the map
// itself without a window manager (its MapNotify on the root, which also comes for a window
// mapped before its own visibility could be asked for), and under one the moment its frame is mapped with it (a
// window manager's frames are not counted: a program's window is the one it reparents).
// "Drawn" is the first look at the window (rows across it, read back with GetImage) that finds
// two colours: a window without a background shows the one colour beneath it until the program
// puts its frame there, and a plain background fill is one colour too. The display's root must
// be one colour (Xvfb -br).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "x11/event_type.h"
#include "x11/xcb_reply.h"
#include "x11_connection.h"

namespace {

// Rows read back at each look: enough that a keyboard's keys cross some of them, few enough
// that a look costs the server a few kilobytes.
constexpr int sampledRows = 16;
// Between looks, so that the program being timed gets the server most of the time.
constexpr long lookPauseNanoseconds = 100000;

bool windowManagerRuns(bench::X11Connection& x) {
    xcb_connection_t* c = x.get();
    const xcb_atom_t check = x.atom("_NET_SUPPORTING_WM_CHECK");
    const auto reply = x11::takeReply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, x.screen()->root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    return reply != nullptr && xcb_get_property_value_length(reply.get()) == 4;
}

// Whether `window`, `width` x `height`, shows two colours in its sampled rows. False also when
// it cannot be read (unmapped again, or reaching off the screen).
bool showsDrawing(xcb_connection_t* c, xcb_window_t window, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    std::vector<xcb_get_image_cookie_t> cookies;
    for (int i = 0; i < sampledRows; ++i) {
        const int y = static_cast<int>((i + 0.5) * height / sampledRows);
        cookies.push_back(xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, static_cast<std::int16_t>(y),
                                        static_cast<std::uint16_t>(width), 1, ~0u));
    }
    bool first = true, drawn = false;
    std::uint32_t seen = 0;
    for (const xcb_get_image_cookie_t cookie : cookies) {
        const auto image = x11::takeReply(xcb_get_image_reply(c, cookie, nullptr));
        if (image == nullptr || drawn) continue;
        const int length = xcb_get_image_data_length(image.get());
        const std::uint8_t* data = xcb_get_image_data(image.get());
        // 24-bit depth comes as 32 bits a pixel; the padding byte is not a colour.
        for (int offset = 0; offset + 4 <= length; offset += 4) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, data + offset, 4);
            pixel &= 0xFFFFFF;
            if (first) {
                seen = pixel;
                first = false;
            } else if (pixel != seen) {
                drawn = true;
                break;
            }
        }
    }
    return drawn;
}

}  // namespace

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
            std::fprintf(stderr, "usage: map_watch [--timeout SECONDS] [--ignore WINDOW]... [--output FILE] -- "
                                 "PROGRAM [ARGS...]\n");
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
    const xcb_window_t root = x.screen()->root;
    const bool managed = windowManagerRuns(x);
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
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
    // The top-level windows made since the start (a window manager's frames among them under
    // one), and those of them a window manager took in: the program's own.
    std::set<xcb_window_t> created;
    std::set<xcb_window_t> reparented;
    xcb_window_t shown = XCB_WINDOW_NONE;
    std::int64_t shownAt = 0;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (shown == XCB_WINDOW_NONE) {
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
        switch (x11::eventType(*event)) {
            case XCB_CREATE_NOTIFY: {
                auto* create = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
                if (create->parent != root || create->override_redirect || ignored.count(create->window) != 0) break;
                created.insert(create->window);
                // Its own visibility, wherever a window manager puts it; an error (gone already, or
                // input-only) comes back as an event and is passed over.
                const std::uint32_t visibility = XCB_EVENT_MASK_VISIBILITY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(c, create->window, XCB_CW_EVENT_MASK, &visibility);
                xcb_flush(c);
                break;
            }
            case XCB_MAP_NOTIFY: {
                // Without a window manager the map of a root child is its showing, and it is told
                // on the root: a program that maps its window in the same burst as it makes it has
                // it shown before we could ask for that window's own visibility.
                auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
                if (!managed && map->event == root && created.count(map->window) != 0) {
                    shown = map->window;
                    shownAt = now;
                }
                break;
            }
            case XCB_REPARENT_NOTIFY:
                reparented.insert(reinterpret_cast<xcb_reparent_notify_event_t*>(event.get())->window);
                break;
            case XCB_VISIBILITY_NOTIFY: {
                auto* visibility = reinterpret_cast<xcb_visibility_notify_event_t*>(event.get());
                const bool programs = created.count(visibility->window) != 0 &&
                                      (!managed || reparented.count(visibility->window) != 0);
                if (programs && visibility->state != XCB_VISIBILITY_FULLY_OBSCURED) {
                    shown = visibility->window;
                    shownAt = now;
                }
                break;
            }
            default:
                break;
        }
    }

    const auto g = x11::takeReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, shown), nullptr));
    const auto at =
        x11::takeReply(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, shown, root, 0, 0), nullptr));
    const int width = g ? g->width : 0;
    const int height = g ? g->height : 0;
    std::int64_t drawnAt = -1;
    while (bench::monotonicNanoseconds() < deadline && !xcb_connection_has_error(c)) {
        const std::int64_t look = bench::monotonicNanoseconds();
        if (showsDrawing(c, shown, width, height)) {
            drawnAt = look;  // the look began after the pixels were there or while they went
            break;
        }
        const timespec pause{0, lookPauseNanoseconds};
        nanosleep(&pause, nullptr);
    }
    std::printf("pid %d map_us %lld pixels_us %lld window 0x%x x %d y %d width %d height %d\n", pid,
                static_cast<long long>((shownAt - started) / 1000),
                static_cast<long long>(drawnAt < 0 ? -1 : (drawnAt - started) / 1000), shown, at ? at->dst_x : 0,
                at ? at->dst_y : 0, width, height);
    return 0;
}
