#include "engine_window.h"

#include "pointer_centring.h"
#include "single_instance.h"
#include "screen_info/win32_screen_info_plugin.h"
#include "window_control/win32_window_control_plugin.h"

namespace {

// Posted to the window by the first-frame watch's thread.
constexpr UINT firstFrameOverdueMessage = WM_APP + 1;

}  // namespace

EngineWindow::EngineWindow(const runtime::Project& project) : _project(project) {}

EngineWindow::~EngineWindow() {
    _firstFrameDeadline.reset();
    _viewController.reset();
}

bool EngineWindow::onCreated() {
    if (!Win32Window::onCreated()) {
        return false;
    }
    const RECT frame = clientArea();
    _viewController.reset();  // the old engine goes before a new one loads the library again
    auto created = win32::ViewController::create(frame.right - frame.left, frame.bottom - frame.top, _project);
    if (!created.ok()) {
        _failure = std::move(created).error();
        return false;
    }
    _viewController = std::move(created).value();
    _failure = {};

    // Screen information first: the window management's centring asks it for the displays.
    plugins::registerScreenInfoPlugin(_viewController->pluginRegistrar("screen_info"));
    plugins::registerWindowControlPlugin(_viewController->pluginRegistrar("window_control"));

    setContent(_viewController->view()->window());
    _viewController->engine()->setNextFrameCallback([this] {
        _firstFrameDeadline.reset();
        show();
    });
    _firstFrameDeadline = std::make_unique<FirstFrameDeadline>(
        [window = handle()] { PostMessageW(window, firstFrameOverdueMessage, 0, 0); });
    _viewController->forceRedraw();
    return true;
}

void EngineWindow::onDestroyed() {
    _firstFrameDeadline.reset();
    _viewController.reset();
    Win32Window::onDestroyed();
}

LRESULT EngineWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // A second start asks the keyboard to come to the pointer. Anyone on the desktop may post
    // this, so it moves the window and does nothing else; its parameters are never read.
    if (message != 0 && message == SingleInstance::summonMessage()) {
        centreOnPointerMonitor(window);
        return 0;
    }
    if (message == firstFrameOverdueMessage) {
        // A wake-up that crossed the first frame, or from a watch before this one, finds none due.
        if (_firstFrameDeadline && _firstFrameDeadline->overdue()) {
            _failure = firstFrameMissed(win32::executableDirectory(), _project);
            destroy();  // with quit-on-close the message loop ends, and the entry reports it
        }
        return 0;
    }
    if (_viewController) {
        if (std::optional<LRESULT> result = _viewController->handleTopLevelWindowProc(window, message, wparam, lparam)) {
            return *result;
        }
    }
    if (message == WM_FONTCHANGE && _viewController) {
        _viewController->reloadSystemFonts();
    }
    return Win32Window::handleMessage(window, message, wparam, lparam);
}
