#include "win32_window_frame.h"

#include "win32/win32_error.h"
#include "win32_full_screen_state.h"

namespace plugins {

bool WindowFrame::isResizable(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME) != 0; }

bool WindowFrame::refresh(HWND window, std::string& error) {
    if (!SetWindowPos(window, nullptr, 0, 0, 0, 0,
                      SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER)) {
        error = win32::lastErrorText("SetWindowPos");
        return false;
    }
    return true;
}

bool WindowFrame::setTitleBarHidden(HWND window, bool hidden, std::string& error) {
    _titleBarHidden = hidden;
    return refresh(window, error);
}

bool WindowFrame::setResizable(HWND window, bool resizable, std::string& error) {
    const LONG_PTR bits = WS_THICKFRAME | WS_MAXIMIZEBOX;
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR wanted = resizable ? (style | bits) : (style & ~bits);
    if (wanted == style) return true;
    SetLastError(0);
    if (!SetWindowLongPtrW(window, GWL_STYLE, wanted) && GetLastError() != 0) {
        error = win32::lastErrorText("SetWindowLongPtrW");
        return false;
    }
    return refresh(window, error);
}

std::optional<LRESULT> WindowFrame::message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) const {
    switch (message) {
        case WM_NCCALCSIZE:
            return clientArea(window, wparam, lparam);
        case WM_NCHITTEST:
            return hitTest(window, wparam, lparam);
        default:
            return std::nullopt;
    }
}

std::optional<LRESULT> WindowFrame::clientArea(HWND window, WPARAM wparam, LPARAM lparam) const {
    if (!_titleBarHidden || wparam != TRUE || _fullScreen.isOn()) return std::nullopt;
    if (isResizable(window)) {
        // Keep the sizing frame on the sides and bottom; only the caption goes.
        auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam);
        const LONG top = params->rgrc[0].top;
        DefWindowProcW(window, WM_NCCALCSIZE, wparam, lparam);
        params->rgrc[0].top = top;
    }
    return 0;
}

std::optional<LRESULT> WindowFrame::hitTest(HWND window, WPARAM wparam, LPARAM lparam) const {
    const bool resizable = isResizable(window);
    if (resizable && !_titleBarHidden) return std::nullopt;
    const LRESULT hit = DefWindowProcW(window, WM_NCHITTEST, wparam, lparam);
    const bool sizingHit = hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
    if (!resizable && sizingHit) return _titleBarHidden ? HTCLIENT : HTBORDER;
    // Without a caption the area the system still calls caption is ours to draw in.
    if (_titleBarHidden && (hit == HTCAPTION || hit == HTSYSMENU)) return HTCLIENT;
    return hit;
}

}  // namespace plugins
