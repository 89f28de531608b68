// pelvorin.exe: prepares the process, opens the keyboard window (or hands over to the one
// already running), lays the letters' path to the focused window and runs the message loop until
// the window is closed. A start that fails says why in a message box as well as on the console.
#include <windows.h>
#include <objbase.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "command_line.h"
#include "engine_window.h"
#include "first_frame_deadline.h"
#include "letter_path.h"
#include "loop/event_loop.h"
#include "paste_simulation.h"
#include "runtime/engine.h"
#include "runtime/project.h"
#include "runtime/start_failure.h"
#include "single_instance.h"
#include "startup_error_text.h"
#include "win32/view_controller.h"
#include "win32/wide_string.h"

namespace {

constexpr wchar_t windowTitle[] = L"Dorvanex";
constexpr common::LogicalPoint windowOrigin{10, 10};
// The keyboard's own size, so the first frame needs no resize.
constexpr common::LogicalSize windowSize{490, 185};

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
        win32::ViewController::unbufferStandardError();
        return;
    }
    if (IsDebuggerPresent() && AllocConsole()) {
        reopenOnConsole(stdout);
        reopenOnConsole(stderr);
        win32::ViewController::unbufferStandardError();
    }
}

// How long a second start waits for a keyboard that is still starting to show its window:
// longer than a start may take to draw, so a copy whose interface never draws has ended (and
// released the keyboard to this one) before the wait is over.
constexpr DWORD summonWaitMs =
    static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(2 * firstFrameLimit).count());

enum class HandOver { done, becomeKeyboard, otherCopyHidden };

// A later start: the running keyboard comes to the pointer and this copy ends. This copy is to
// be the keyboard after all when the running one ended meanwhile.
HandOver handOverToRunningKeyboard(SingleInstance& instance) {
    if (instance.summonRunningKeyboard(summonWaitMs)) {
        std::printf("pelvorin: the keyboard is already open; it was asked to come to the pointer\n");
        return HandOver::done;
    }
    return instance.isFirst() ? HandOver::becomeKeyboard : HandOver::otherCopyHidden;
}

// The console line as before, then the box: started from Explorer, nobody sees a console. An
// interface left stuck on its thread must not run its library's exit code (its detach would meet
// what that thread holds): once the failure is told, the process ends at once.
void reportStartFailure(const runtime::StartFailure& failure) {
    std::fprintf(stderr, "pelvorin: %s\n", failure.detail.c_str());
    std::fflush(stderr);
    MessageBoxW(nullptr, win32::wideFromUtf8(startupErrorText(failure)).c_str(),
                win32::wideFromUtf8(startupErrorTitle).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    if (runtime::interfaceLeftBehind()) {
        std::fflush(nullptr);
        TerminateProcess(GetCurrentProcess(), EXIT_FAILURE);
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
    SingleInstance instance;
    if (!instance.isFirst()) {
        switch (handOverToRunningKeyboard(instance)) {
            case HandOver::done:
                return EXIT_SUCCESS;
            case HandOver::otherCopyHidden:
                // Nothing on screen and nothing done: saying so is the only help this copy can give.
                reportStartFailure(runtime::startFailure(runtime::StartProblem::otherCopyHidden,
                                                         "another copy holds the keyboard but shows no window")
                                       .error());
                return EXIT_FAILURE;
            case HandOver::becomeKeyboard:
                break;
        }
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    runtime::Project project;  // data/assets, data/unicode.dat, data/app.so beside the executable
    project.arguments = processArguments();

    auto window = std::make_unique<EngineWindow>(project);
    if (!window->create(windowTitle, windowOrigin, windowSize)) {
        const DWORD code = GetLastError();
        runtime::StartFailure failure = window->failure();
        if (!failure.failed()) {
            failure.problem = runtime::StartProblem::windowFailed;
            failure.detail = "cannot create the keyboard window (error " + std::to_string(code) + ")";
        }
        window.reset();      // no keyboard window stays behind the box
        instance.release();  // a new start need not wait until the box is dismissed
        reportStartFailure(failure);
        return EXIT_FAILURE;
    }

    loop::SteadyClock clock;
    // Outlives the window, whose engine and clipboard channel call it.
    LetterPath letters(win32PastePlatform(), clock, *window->viewController()->engine(),
                       *window->viewController()->clipboard());
    window->setQuitOnClose(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    // The window also ends when its interface drew nothing in time: a start that failed late.
    const runtime::StartFailure failure = window->failure();
    window.reset();
    if (failure.failed()) {
        instance.release();
        reportStartFailure(failure);
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
