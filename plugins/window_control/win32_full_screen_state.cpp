#include "win32_full_screen_state.h"

#include "win32/win32_error.h"
#include "win32_window_frame.h"

namespace plugins {

bool FullScreenState::set(HWND window, bool on, std::string& error) {
    if (on == _on) return true;
    if (!(on ? enter(window, error) : leave(window, error))) return false;
    _on = on;
    return true;
}

bool FullScreenState::enter(HWND window, std::string& error) {
    _placementBefore.length = sizeof(WINDOWPLACEMENT);
    if (!GetWindowPlacement(window, &_placementBefore)) {
        error = win32::lastErrorText("GetWindowPlacement");
        return false;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        error = win32::lastErrorText("GetMonitorInfoW");
        return false;
    }
    _styleBefore = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, _styleBefore & ~WS_OVERLAPPEDWINDOW);
    const RECT& r = monitor.rcMonitor;
    if (!SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                      SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER)) {
        error = win32::lastErrorText("SetWindowPos");
        SetWindowLongPtrW(window, GWL_STYLE, _styleBefore);
        return false;
    }
    return true;
}

bool FullScreenState::leave(HWND window, std::string& error) {
    SetWindowLongPtrW(window, GWL_STYLE, _styleBefore);
    // Keep the window as visible as it is now, without activating it.
    WINDOWPLACEMENT placement = _placementBefore;
    placement.showCmd = IsWindowVisible(window) ? SW_SHOWNOACTIVATE : SW_HIDE;
    if (!SetWindowPlacement(window, &placement)) {
        error = win32::lastErrorText("SetWindowPlacement");
        return false;
    }
    return WindowFrame::refresh(window, error);
}

}  // namespace plugins
