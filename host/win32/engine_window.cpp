#include "engine_window.h"

#include "pointer_centring.h"
#include "screen_info/win32_screen_info_plugin.h"
#include "single_instance.h"
#include "window_control/win32_window_control_plugin.h"

namespace {

// Posted to the window by the first-frame watch's thread.
constexpr UINT firstFrameOverdueMessage = WM_APP + 1;

}  // namespace

EngineWindow::EngineWindow(const runtime::Project& project) : _start(project, startPlatform()) {}

EngineWindow::~EngineWindow() { _start.stop(); }

EngineWindowStart<win32::ViewController>::Platform EngineWindow::startPlatform() {
    EngineWindowStart<win32::ViewController>::Platform platform;
    platform.createViewController = [this](const runtime::Project& project, std::chrono::milliseconds entryLimit) {
        const RECT frame = clientArea();
        return win32::ViewController::create(frame.right - frame.left, frame.bottom - frame.top, project, entryLimit);
    };
    platform.registerScreenInfo = &plugins::registerScreenInfoPlugin;
    platform.registerWindowControl = &plugins::registerWindowControlPlugin;
    platform.placeView = [this](win32::ViewController& controller) { setContent(controller.view()->window()); };
    platform.overdueWake = [this](win32::ViewController&) -> std::function<void()> {
        return [window = handle()] { PostMessageW(window, firstFrameOverdueMessage, 0, 0); };
    };
    platform.show = [this] {
        show();
        // The first frame is painted now, not when its WM_PAINT comes round: the window appears
        // with its pixels.
        RedrawWindow(handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (win32::ViewController* controller = _start.viewController()) controller->showWindow();
    };
    // With quit-on-close the message loop ends, and the entry reports the failure.
    platform.close = [this] { destroy(); };
    platform.executableDirectory = &win32::executableDirectory;
    return platform;
}

bool EngineWindow::onCreated() { return Win32Window::onCreated() && _start.start(); }

void EngineWindow::onDestroyed() {
    _start.stop();
    Win32Window::onDestroyed();
}

LRESULT EngineWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // A second start asks the keyboard to come to the pointer. Anyone on the desktop may post
    // this, so it moves the window and does nothing else; its parameters are never read.
    if (message != 0 && message == SingleInstance::summonMessage()) {
        summonToPointerMonitor(window);
        return 0;
    }
    if (message == firstFrameOverdueMessage) {
        _start.firstFrameOverdue();
        return 0;
    }
    if (win32::ViewController* controller = _start.viewController()) {
        if (std::optional<LRESULT> result = controller->handleTopLevelWindowProc(window, message, wparam, lparam)) {
            return *result;
        }
    }
    if (message == WM_FONTCHANGE && _start.viewController()) {
        _start.viewController()->reloadSystemFonts();
    }
    return Win32Window::handleMessage(window, message, wparam, lparam);
}
