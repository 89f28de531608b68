// pelvorin.exe: prepares the process, opens the keyboard window, installs the paste request
// and runs the message loop until the window is closed.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "command_line.h"
#include "engine_window.h"
#include "paste_simulation.h"
#include "runtime/project.h"
#include "win32/view_controller.h"

namespace {

constexpr wchar_t kWindowTitle[] = L"Dorvanex";
constexpr WindowPoint kWindowOrigin{10, 10};
// The keyboard's own size, so the first frame needs no resize.
constexpr WindowSize kWindowSize{490, 185};

void reopenOnConsole(FILE* stream) {
#if defined(_MSC_VER)
    FILE* reopened = nullptr;
    freopen_s(&reopened, "CONOUT$", "w", stream);
#else
    std::freopen("CONOUT$", "w", stream);
#endif
}

// A GUI program has no console: use the parent's (a command prompt), or a new one when
// debugging. Failures only mean that debug output is lost.
void attachConsole() {
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // The streams of a GUI program start unconnected; point them at the parent's console
        // unless the parent redirected them.
        if (GetStdHandle(STD_OUTPUT_HANDLE) == nullptr) {
            reopenOnConsole(stdout);
        }
        if (GetStdHandle(STD_ERROR_HANDLE) == nullptr) {
            reopenOnConsole(stderr);
        }
        win32::ViewController::resyncOutputStreams();
        return;
    }
    if (IsDebuggerPresent() && AllocConsole()) {
        reopenOnConsole(stdout);
        reopenOnConsole(stderr);
        win32::ViewController::resyncOutputStreams();
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Before anything can load a library: every later load by name, ours or the system's on
    // our behalf, comes from System32 only, never from the program's folder (often Downloads)
    // or the current directory. Windows 10 always has it; refuse to run without it.
    if (!SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        return EXIT_FAILURE;
    }
    attachConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    runtime::Project project;  // data/assets, data/unicode.dat, data/app.so beside the executable
    project.arguments = processArguments();

    auto window = std::make_unique<EngineWindow>(project);
    if (!window->create(kWindowTitle, kWindowOrigin, kWindowSize)) {
        if (!window->failure().empty()) {
            std::fprintf(stderr, "pelvorin: %s\n", window->failure().c_str());
        }
        window.reset();
        return EXIT_FAILURE;
    }

    installSimulateChannel(window->viewController()->engine()->messenger());
    window->setQuitOnClose(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    window.reset();
    return EXIT_SUCCESS;
}
