#include "win32_window_control.h"

#include "win32/wide_string.h"
#include "win32/win32_error.h"

namespace plugins {

using common::LogicalPoint;
using common::LogicalRect;
using common::LogicalSize;

namespace {

// ShowWindow that leaves the foreground where it was. No show command maximises without
// activating (SW_MAXIMIZE activates even a no-activate window), and under Wine a window
// restored from its minimised state takes the foreground even with SW_SHOWNOACTIVATE: the
// foreground goes straight back to the window that had it.
void showKeepingForeground(HWND window, int command) {
    HWND previous = GetForegroundWindow();
    ShowWindow(window, command);
    if (previous && previous != window && GetForegroundWindow() == window) SetForegroundWindow(previous);
}

}  // namespace

bool WindowControl::hasWindow() const {
    const HWND handle = window();
    return handle && IsWindow(handle);
}

WindowPlatform::Step WindowControl::setTitleBarHidden(bool hidden) {
    return _frame.setTitleBarHidden(window(), hidden);
}

WindowPlatform::Step WindowControl::setResizable(bool resizable) { return _frame.setResizable(window(), resizable); }

bool WindowControl::isResizable() const { return WindowFrame::isResizable(window()); }

WindowPlatform::Step WindowControl::setTitle(const std::string& title) {
    const std::optional<std::wstring> wide = win32::tryWideFromUtf8(title);
    if (!wide) return common::Unexpected(std::string("the title does not convert to UTF-16"));
    if (!SetWindowTextW(window(), wide->c_str())) return win32::lastErrorFailure("SetWindowTextW");
    return {};
}

void WindowControl::setSkipTaskbar(bool skip) {
    // The window is a tool window by design, so it never has a task-bar button: skipping is
    // already true, and "don't skip" keeps the tool window as it is.
    const LONG_PTR exStyle = GetWindowLongPtrW(window(), GWL_EXSTYLE);
    if (skip && !(exStyle & WS_EX_TOOLWINDOW)) SetWindowLongPtrW(window(), GWL_EXSTYLE, exStyle | WS_EX_TOOLWINDOW);
}

WindowPlatform::Step WindowControl::setAlwaysOnTop(bool onTop) {
    if (!SetWindowPos(window(), onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                      SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE)) {
        return win32::lastErrorFailure("SetWindowPos");
    }
    return {};
}

bool WindowControl::isAlwaysOnTop() const { return (GetWindowLongPtrW(window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

bool WindowControl::isIn(State state) const {
    switch (state) {
        case State::fullScreen:
            return _fullScreen.isOn();
        case State::maximized:
            return IsZoomed(window()) != FALSE;
        case State::minimized:
            return IsIconic(window()) != FALSE;
        case State::visible:
            return IsWindowVisible(window()) != FALSE;
    }
    return false;
}

WindowPlatform::Step WindowControl::setState(State state, bool on) {
    switch (state) {
        case State::fullScreen:
            return _fullScreen.set(window(), on);
        case State::maximized:
            if (on) {
                showKeepingForeground(window(), SW_MAXIMIZE);
            } else if (IsZoomed(window())) {
                showKeepingForeground(window(), SW_SHOWNOACTIVATE);
            }
            break;
        case State::minimized:
            if (on) {
                showKeepingForeground(window(), SW_SHOWMINNOACTIVE);
            } else if (IsIconic(window())) {
                showKeepingForeground(window(), SW_SHOWNOACTIVATE);
            }
            break;
        case State::visible:
            if (!on) {
                ShowWindow(window(), SW_HIDE);
                break;
            }
            if (IsIconic(window())) showKeepingForeground(window(), SW_SHOWNOACTIVATE);
            showKeepingForeground(window(), SW_SHOWNA);
            break;
    }
    return {};
}

WindowPlatform::Step WindowControl::setSizeLimit(SizeLimit limit, const LogicalSize& size) {
    return _bounds.setLimit(window(), limit, size);
}

WindowPlatform::Step WindowControl::resize(const LogicalSize& size) { return _bounds.resize(window(), size); }

WindowPlatform::Step WindowControl::moveTo(const LogicalPoint& position) { return _bounds.moveTo(window(), position); }

WindowPlatform::Reading<LogicalSize> WindowControl::size() const {
    const Reading<LogicalRect> read = _bounds.read(window());
    if (!read) return common::Unexpected(read.error());
    return read->size();
}

WindowPlatform::Reading<LogicalPoint> WindowControl::position() const {
    const Reading<LogicalRect> read = _bounds.read(window());
    if (!read) return common::Unexpected(read.error());
    return read->origin();
}

void WindowControl::setBackground(std::uint32_t argb) { _background.set(window(), argb); }

WindowPlatform::Step WindowControl::startDragging() { return _drag.start(window()); }

WindowPlatform::Step WindowControl::close() {
    if (!PostMessageW(window(), WM_CLOSE, 0, 0)) return win32::lastErrorFailure("PostMessageW");
    return {};
}

std::optional<LRESULT> WindowControl::topLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_NCCALCSIZE:
        case WM_NCHITTEST:
            return _frame.message(window, message, wparam, lparam);
        case WM_GETMINMAXINFO:
            _bounds.trackingSizes(window, *reinterpret_cast<MINMAXINFO*>(lparam));
            return 0;
        case WM_ERASEBKGND:
            return _background.erase(window, reinterpret_cast<HDC>(wparam));
        case WM_NCDESTROY:
            _drag.end();
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace plugins
