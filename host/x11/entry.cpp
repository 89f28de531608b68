// pelvorin for Linux: reads its options and chooses where to run: on a Wayland compositor that
// offers layer-shell and virtual-keyboard (wayland_program.h) when WAYLAND_DISPLAY names one, else
// on X11, or where --x11 or --wayland says. On X11 it opens the keyboard window on the current
// display (or hands over to the keyboard already shown there), lays the letters' path to the
// focused window and runs the loop until the window is closed. A start that fails says why on standard
// error and in a window of its own, and exits with 1, as the Windows program does.
#include <xcb/bigreq.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "command_line_options.h"
#include "install_kind.h"
#include "keyboard_hand_over.h"
#include "keyboard_selection.h"
#include "letter_path.h"
#include "loop/event_loop.h"
#include "paste_platform_x11.h"
#include "posix/ending_signals.h"
#include "posix/executable_directory.h"
#include "program_arguments.h"
#include "runtime/engine.h"
#include "runtime/project.h"
#include "runtime/start_failure.h"
#include "startup_error_text.h"
#include "startup_error_window.h"
#include "wayland_program.h"
#include "x11/xft_dpi.h"
#include "x11_keyboard_window.h"
#include "x11_main_loop.h"
#include "xcb_xkb.h"

namespace {

constexpr char windowTitle[] = "Dorvanex";
constexpr common::LogicalPoint windowOrigin{10, 10};
// The keyboard's own size, so the first frame needs no resize.
constexpr common::LogicalSize windowSize{490, 185};
constexpr char executableName[] = "pelvorin";

// An interface left stuck on its thread must not run its library's exit code, which would meet
// that thread: once the failure is told, the process ends at once.
void endIfInterfaceStuck() {
    if (!runtime::interfaceLeftBehind()) return;
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

// The console line as before, then the box: started from a menu, nobody sees a console.
// Without a display there is only the line.
void reportStartFailure(const runtime::StartFailure& failure, x11::Connection* display) {
    const InstallKind install = installKindOf(posix::executableDirectory());
    const std::string text = startupErrorText(failure, executableName, install);
    std::fprintf(stderr, "pelvorin: %s\n%s\n", failure.detail.c_str(), text.c_str());
    std::fflush(stderr);
    if (display == nullptr) {
        endIfInterfaceStuck();
        return;
    }
    // The loop that turned the ending signals into events is not running: let them end the
    // program while the box is up.
    posix::unblockEndingSignals();
    if (!showStartupErrorWindow(*display, startupErrorTitle, failure, executableName, install)) {
        std::fprintf(stderr, "pelvorin: the error window could not be shown\n");
    }
    endIfInterfaceStuck();
}

void reportHandOver() { std::printf("pelvorin: the keyboard is already open; it was asked to come to the pointer\n"); }

}  // namespace

int main(int argc, char** argv) {
    const std::string program = programName(argc > 0 ? argv[0] : nullptr);
    const CommandLineOptions options = parseCommandLine(programArguments(argc, argv));
    switch (options.action) {
        case CommandAction::showHelp:
            std::fputs(helpText(program).c_str(), stdout);
            return EXIT_SUCCESS;
        case CommandAction::showVersion:
            std::fputs(versionText(program).c_str(), stdout);
            return EXIT_SUCCESS;
        case CommandAction::usageError:
            std::fputs(usageErrorText(program, options.unknownOption).c_str(), stderr);
            return usageErrorStatus;
        case CommandAction::runKeyboard:
            break;
    }

    if (options.displayServer != DisplayServerChoice::x11) {
        auto compositor = openKeyboardCompositor();
        if (compositor.ok()) {
            runtime::Project project;  // data/assets, data/unicode.dat, data/app.so beside the program
            project.arguments = options.interfaceArguments;
            return runWaylandKeyboard(**compositor, project, windowSize, [](const runtime::StartFailure& failure) {
                // The start-up box on the session's X display when it has one (Xwayland).
                std::unique_ptr<x11::Connection> display;
                if (std::getenv("DISPLAY") != nullptr) {
                    if (auto opened = x11::Connection::open(); opened.ok()) display = std::move(opened).value();
                }
                reportStartFailure(failure, display.get());
            });
        }
        if (options.displayServer == DisplayServerChoice::wayland) {
            reportStartFailure(runtime::generalFailure(runtime::StartProblem::windowFailed,
                                                       "cannot run on Wayland: " + compositor.error()),
                               nullptr);
            return EXIT_FAILURE;
        }
    }

    // Before any thread starts: the ending signals become events of the loop.
    X11MainLoop loop;
    auto connection = x11::Connection::open();
    if (!connection.ok()) {
        reportStartFailure(runtime::generalFailure(runtime::StartProblem::windowFailed, connection.error()), nullptr);
        return EXIT_FAILURE;
    }
    x11::Connection& display = **connection;
    // What the start asks the server for by name, asked at once: one wait instead of one each.
    display.prefetchExtensions({&xcb_shm_id, &xcb_randr_id, &xcb_test_id, &xcb_xkb_id, &xcb_big_requests_id});
    std::vector<std::string> atoms = KeyboardSelection::atomNames();
    for (std::string& name : X11EngineWindow::atomNames(display)) atoms.push_back(std::move(name));
    display.internAtoms(std::vector<std::string_view>(atoms.begin(), atoms.end()));

    // One keyboard per user and display: a keyboard already shown comes to the pointer instead.
    KeyboardSelection selection(display);
    switch (KeyboardHandOver::run(display, selection, keyboardHandOverLimit)) {
        case KeyboardHandOver::Outcome::answered:
            reportHandOver();
            return EXIT_SUCCESS;
        case KeyboardHandOver::Outcome::silent:
            // The keyboard's name is held by something that answers as no keyboard does: nothing
            // on screen and nothing done, as the Windows program says of a copy that shows none.
            reportStartFailure(runtime::startFailure(runtime::StartProblem::otherCopyHidden,
                                                     "another copy holds the keyboard but shows no window")
                                   .error(),
                               &display);
            return EXIT_FAILURE;
        case KeyboardHandOver::Outcome::waiting:
        case KeyboardHandOver::Outcome::noKeyboard:
            break;
    }

    runtime::Project project;  // data/assets, data/unicode.dat, data/app.so beside the program
    project.arguments = options.interfaceArguments;

    x11::PresenterOptions presenter;
    if (const char* noShm = std::getenv("DORVANEX_X11_NO_SHM"); noShm != nullptr && std::string(noShm) == "1") {
        presenter.allowSharedMemory = false;
    }
    auto window = std::make_unique<X11KeyboardWindow>(display, x11::screenDpi(display), project, presenter, selection);
    if (!window->create(windowTitle, windowOrigin, windowSize)) {
        runtime::StartFailure failure = window->failure();
        if (!failure.failed())
            failure = runtime::generalFailure(runtime::StartProblem::windowFailed, "cannot create the keyboard window");
        window.reset();
        reportStartFailure(failure, &display);
        return EXIT_FAILURE;
    }

    common::Result<std::unique_ptr<X11PasteKeys>, std::string> created =
        X11PasteKeys::create(display.get(), window->window());
    std::unique_ptr<X11PasteKeys> keys = created ? std::move(created).value() : nullptr;
    if (!keys) {
        window.reset();
        reportStartFailure(runtime::generalFailure(runtime::StartProblem::windowFailed,
                                                   "the X display cannot type the paste shortcut: " + created.error()),
                           &display);
        return EXIT_FAILURE;
    }
    loop::SteadyClock clock;
    // Outlives the window, whose engine and clipboard channel call it.
    LetterPath letters(x11PastePlatform(display, *keys), clock, *window->viewController()->engine(),
                       *window->viewController()->clipboard());
    window->setQuitOnClose(true);

    const LoopEnd end = loop.run(display, *window, *window->viewController(), *keys);
    // The window also closes when its interface drew nothing in time: a start that failed late.
    const runtime::StartFailure failure = window->failure();
    const bool gaveWay = window->gaveWay();
    window.reset();
    if (failure.failed()) {
        // The letters' keys go back before the box: it may stay up a long time, and a stuck
        // interface ends the process after it without running any destructor.
        keys.reset();
        reportStartFailure(failure, &display);
        return EXIT_FAILURE;
    }
    if (gaveWay) reportHandOver();
    if (end == LoopEnd::connectionLost) {
        std::fprintf(stderr, "pelvorin: the connection to the X display was lost\n");
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
