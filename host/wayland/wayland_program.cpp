/*
 * Opens the compositor's connection and runs the keyboard on it from start to exit status. The
 * order is fixed: the loop blocks the signals, the window starts the engine, then come the virtual
 * keyboard and the letters' path that join the two. The window is taken down before any failure is
 * reported.
 */
#include "wayland_program.h"

#include <cstdio>
#include <cstdlib>

#include "letter_keyboard.h"
#include "letter_path.h"
#include "loop/event_loop.h"
#include "paste_platform_wayland.h"
#include "wayland_keyboard_window.h"
#include "wayland_main_loop.h"

common::Result<std::unique_ptr<wayland::Connection>, std::string> openKeyboardCompositor() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    // Checked before connecting, so that an unset variable is reported as such and not as a failed
    // connection.
    if (display == nullptr || *display == '\0') return common::Unexpected(std::string("WAYLAND_DISPLAY is not set"));
    auto connection = wayland::Connection::open();
    if (!connection.ok()) return common::Unexpected(std::move(connection).error());
    if (!(*connection)->layerShell()) {
        return common::Unexpected(std::string("the Wayland compositor offers no zwlr_layer_shell_v1"));
    }
    if (!(*connection)->virtualKeyboards()) {
        return common::Unexpected(std::string("the Wayland compositor offers no zwp_virtual_keyboard_manager_v1"));
    }
    return std::move(connection).value();
}

int runWaylandKeyboard(wayland::Connection& connection, const runtime::Project& project, common::LogicalSize size,
                       const std::function<void(const runtime::StartFailure&)>& reportStartFailure) {
    // Before the engine starts its thread: the ending signals become events of the loop.
    WaylandMainLoop loop;
    auto window = std::make_unique<WaylandKeyboardWindow>(connection, project, size);
    if (!window->create()) {
        // Copied, because failure() returns a reference into the window, which is destroyed on the
        // next line.
        const runtime::StartFailure failure = window->failure();
        window.reset();
        reportStartFailure(failure);
        return EXIT_FAILURE;
    }
    common::Result<std::unique_ptr<LetterKeyboard>, std::string> made = LetterKeyboard::create(connection);
    if (!made) {
        // The interface has already started here, so the window is closed before the failure is
        // reported.
        window.reset();
        reportStartFailure(runtime::generalFailure(runtime::StartProblem::windowFailed,
                                                   "the Wayland compositor cannot type the letters: " + made.error()));
        return EXIT_FAILURE;
    }
    // Goes after the letters' path, the last to type with it.
    const std::unique_ptr<LetterKeyboard> keyboard = std::move(made).value();
    // Declared before the letters' path, and so destroyed after it.
    loop::SteadyClock clock;
    // Outlives the window, whose engine and clipboard channel call it.
    LetterPath letters(waylandPastePlatform(*keyboard), clock, *window->viewController()->engine(),
                       *window->viewController()->clipboard());
    const WaylandLoopEnd end = loop.run(connection, *window, *window->viewController());
    // The window also closes when its interface drew nothing in time: a start that failed late.
    const runtime::StartFailure failure = window->failure();
    // Needed explicitly: the window was declared before the letters' path, so at the end of the
    // scope it would be destroyed after it, with the engine still able to call a path that is
    // gone.
    window.reset();
    // Tested before the loop's end, because a late start failure also ends the loop as a plain
    // windowClosed, which would otherwise return success.
    if (failure.failed()) {
        reportStartFailure(failure);
        return EXIT_FAILURE;
    }
    // The other two ends, a closed window and a signal, both count as success.
    if (end == WaylandLoopEnd::connectionLost) {
        std::fprintf(stderr, "pelvorin: %s\n",
                     connection.failure().empty() ? "the Wayland compositor went away" : connection.failure().c_str());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
