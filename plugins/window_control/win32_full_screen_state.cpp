#include "win32_full_screen_state.h"

#include "win32/win32_error.h"
#include "win32_window_frame.h"

namespace plugins {

common::Result<void, std::string> FullScreenState::set(HWND window, bool on) {
    if (on == _on) return {};
    common::Result<void, std::string> changed = on ? enter(window) : leave(window);
    if (changed) _on = on;
    return changed;
}

common::Result<void, std::string> FullScreenState::enter(HWND window) {
    _placementBefore.length = sizeof(WINDOWPLACEMENT);
    if (!GetWindowPlacement(window, &_placementBefore)) return win32::lastErrorFailure("GetWindowPlacement");
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return win32::lastErrorFailure("GetMonitorInfoW");
    }
    _styleBefore = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, _styleBefore & ~WS_OVERLAPPEDWINDOW);
    const RECT& r = monitor.rcMonitor;
    if (!SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                      SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER)) {
        auto failure = win32::lastErrorFailure("SetWindowPos");
        SetWindowLongPtrW(window, GWL_STYLE, _styleBefore);
        return failure;
    }
    return {};
}

common::Result<void, std::string> FullScreenState::leave(HWND window) {
    SetWindowLongPtrW(window, GWL_STYLE, _styleBefore);
    // Keep the window as visible as it is now, without activating it.
    WINDOWPLACEMENT placement = _placementBefore;
    placement.showCmd = IsWindowVisible(window) ? SW_SHOWNOACTIVATE : SW_HIDE;
    if (!SetWindowPlacement(window, &placement)) return win32::lastErrorFailure("SetWindowPlacement");
    return WindowFrame::refresh(window);
}

}  // namespace plugins
