// What the two floor programs share: a no-activate, always-on-top tool window of the
// keyboard's size and place, and the message loop. Header-only so each floor stays one file.
#pragma once

#include <windows.h>

#include <string>

#include "win32_program.h"

namespace floor_bench {

constexpr int logicalX = 10;
constexpr int logicalY = 10;
constexpr int logicalWidth = 490;
constexpr int logicalHeight = 185;
constexpr COLORREF background = RGB(0x75, 0x75, 0x75);

inline std::wstring argumentValue(const wchar_t* name, const wchar_t* fallback) {
    std::wstring value = fallback;
    const auto args = win32_program::commandLineArguments();
    if (!args) return value;
    for (std::size_t i = 0; i + 1 < args->size(); ++i) {
        if ((*args)[i] == name) value = (*args)[i + 1];
    }
    return value;
}

inline int screenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

inline void paintBackground(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &paint.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
}

// Registers the class and shows the window without activating it; nullptr on failure.
inline HWND createToolWindow(HINSTANCE instance, WNDPROC proc, const wchar_t* className, const std::wstring& title) {
    SetProcessDPIAware();
    if (!win32_program::registerWindowClass(instance, proc, className)) return nullptr;
    const int dpi = screenDpi();
    const auto scale = [dpi](int logical) { return MulDiv(logical, dpi, 96); };
    HWND window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, className, title.c_str(),
                                  WS_POPUP, scale(logicalX), scale(logicalY), scale(logicalWidth), scale(logicalHeight),
                                  nullptr, nullptr, instance, nullptr);
    if (!window) return nullptr;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    return window;
}

// What both floors' windows do alike: never activate on a click, paint the background once,
// end the program with the window.
inline LRESULT toolWindowDefault(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_PAINT:
            paintBackground(window);
            return 0;
        default:
            return win32_program::mainWindowDefault(window, message, wparam, lparam);
    }
}

}  // namespace floor_bench
