#include "win32_window_frame.h"

#include "win32/win32_error.h"
#include "win32_full_screen_state.h"

namespace plugins {

bool WindowFrame::isResizable(HWND window) { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME) != 0; }

common::Result<void, std::string> WindowFrame::refresh(HWND window) {
    if (!SetWindowPos(window, nullptr, 0, 0, 0, 0,
                      SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER)) {
        return win32::lastErrorFailure("SetWindowPos");
    }
    return {};
}

common::Result<void, std::string> WindowFrame::setTitleBarHidden(HWND window, bool hidden) {
    _titleBarHidden = hidden;
    return refresh(window);
}

common::Result<void, std::string> WindowFrame::setResizable(HWND window, bool resizable) {
    const LONG_PTR bits = WS_THICKFRAME | WS_MAXIMIZEBOX;
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR wanted = resizable ? (style | bits) : (style & ~bits);
    if (wanted == style) return {};
    SetLastError(0);
    if (!SetWindowLongPtrW(window, GWL_STYLE, wanted) && GetLastError() != 0) {
        return win32::lastErrorFailure("SetWindowLongPtrW");
    }
    return refresh(window);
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
