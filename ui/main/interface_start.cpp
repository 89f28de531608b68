#include "ui/main/interface_start.h"

#include <exception>

#include "toolkit/binding.h"
#include "toolkit/call_sequence.h"
#include "toolkit/widget.h"
#include "ui/main/appliquer_taille_clavier.h"
#include "ui/main/quelm_keyboard_app.h"

namespace ui {

namespace {

// Started without being awaited: it runs beside the root's start.
toolkit::Task<void> showWindow() {
    const auto& windows = toolkit::WindowManager::instance();
    toolkit::CallSequence calls;
    const auto minimized = windows.isMinimized(calls);
    calls.when(minimized, [&] { windows.restore(calls); });
    windows.show(calls, /*inactive=*/false);
    co_await calls.run();
}

}  // namespace

toolkit::WindowOptions startWindowOptions() {
    toolkit::WindowOptions options;
    // The interface draws its own title bar.
    options.titleBarStyle = toolkit::TitleBarStyle::hidden;
    options.windowButtonVisibility = true;
    options.center = true;
    options.backgroundColor = toolkit::Color(0x00000000);
    options.skipTaskbar = false;
    options.title = QuelmKeyboardApp::title;
    return options;
}

toolkit::Task<void> runInterface() {
    const auto& windows = toolkit::WindowManager::instance();
    std::exception_ptr setUpFailure;
    try {
        // One sequence, so the set-up waits for the host once, not once per call (twice: the
        // centring's position is worked out from the answers before it).
        toolkit::CallSequence setUp;
        windows.initialize(setUp);
        // Also brings a full-screen, maximised or minimised window back to normal.
        windows.waitUntilReadyToShow(setUp, startWindowOptions());
        co_await setUp.run();
        toolkit::detach(showWindow());
    } catch (...) {
        setUpFailure = std::current_exception();
    }
    // The keys run even when the window's set-up failed: the host shows the window at their
    // first frame, so the user sees the keyboard and can close it instead of a hidden process.
    toolkit::Binding::instance().runApp(toolkit::make<QuelmKeyboardApp>());
    if (setUpFailure) std::rethrow_exception(setUpFailure);
    co_await appliquerTailleClavier();
}

std::int32_t startInterface(const EngineApi* api, std::int32_t, const char* const*, EngineAppCallbacks* callbacks) {
    if (!toolkit::Binding::initialize(api, callbacks)) return 1;
    // Failures of the sequence reach the general report of uncaught errors.
    toolkit::detach(runInterface());
    return 0;
}

}  // namespace ui
