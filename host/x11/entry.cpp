// pelvorin for X11: opens the keyboard window on the current display, installs the paste
// request and runs the loop until the window is closed. A start that fails says why on
// standard error and exits with 1, as the Windows program does.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "letter_paste_channel.h"
#include "paste_request.h"
#include "paste_shortcut.h"
#include "program_arguments.h"
#include "runtime/project.h"
#include "runtime/start_failure.h"
#include "startup_error_text.h"
#include "x11/xft_dpi.h"
#include "x11_engine_window.h"
#include "x11_main_loop.h"

namespace {

constexpr char windowTitle[] = "Dorvanex";
constexpr WindowPoint windowOrigin{10, 10};
// The keyboard's own size, so the first frame needs no resize.
constexpr WindowSize windowSize{490, 185};
constexpr char executableName[] = "pelvorin";

void reportStartFailure(const runtime::StartFailure& failure) {
    std::fprintf(stderr, "pelvorin: %s\n%s\n", failure.detail.c_str(),
                 startupErrorText(failure, executableName).c_str());
    std::fflush(stderr);
}

runtime::StartFailure windowFailure(std::string detail) {
    runtime::StartFailure failure;
    failure.problem = runtime::StartProblem::windowFailed;
    failure.detail = std::move(detail);
    return failure;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread starts: the ending signals become events of the loop.
    X11MainLoop loop;
    auto connection = x11::Connection::open();
    if (!connection.ok()) {
        reportStartFailure(windowFailure(connection.error()));
        return EXIT_FAILURE;
    }
    x11::Connection& display = **connection;

    runtime::Project project;  // data/assets, data/unicode.dat, data/app.so beside the program
    project.arguments = programArguments(argc, argv);

    x11::PresenterOptions presenter;
    if (const char* noShm = std::getenv("DORVANEX_X11_NO_SHM"); noShm != nullptr && std::string(noShm) == "1") {
        presenter.allowSharedMemory = false;
    }
    auto window = std::make_unique<X11EngineWindow>(display, x11::screenDpi(display), project, presenter);
    if (!window->create(windowTitle, windowOrigin, windowSize)) {
        runtime::StartFailure failure = window->failure();
        if (!failure.failed()) failure = windowFailure("cannot create the keyboard window");
        window.reset();
        reportStartFailure(failure);
        return EXIT_FAILURE;
    }

    std::string problem;
    std::unique_ptr<PasteShortcutTypist> typist = PasteShortcutTypist::create(display, problem);
    if (!typist) {
        window.reset();
        reportStartFailure(windowFailure("the X display cannot type the paste shortcut: " + problem));
        return EXIT_FAILURE;
    }
    installLetterPasteChannel(window->viewController()->engine()->messenger(),
                              [&typist = *typist](std::optional<char32_t> letter, std::string& error) {
                                  return typist.typePaste(letter, error);
                              });
    window->setQuitOnClose(true);

    const LoopEnd end = loop.run(display, *window, window->viewController()->mainThreadQueue(), *typist);
    window.reset();
    if (end == LoopEnd::connectionLost) {
        std::fprintf(stderr, "pelvorin: the connection to the X display was lost\n");
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
