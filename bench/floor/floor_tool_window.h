// What the two floor programs share: a no-activate, always-on-top tool window of the
// keyboard's size and place, and the message loop. Header-only so each floor stays one file.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace floor_bench {

constexpr int logicalX = 10;
constexpr int logicalY = 10;
constexpr int logicalWidth = 490;
constexpr int logicalHeight = 185;
constexpr COLORREF background = RGB(0x75, 0x75, 0x75);

inline std::wstring argumentValue(const wchar_t* name, const wchar_t* fallback) {
    std::wstring value = fallback;
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args) return value;
    for (int i = 1; i + 1 < count; ++i) {
        if (std::wstring(args[i]) == name) value = args[i + 1];
    }
    LocalFree(args);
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
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    if (!RegisterClassExW(&windowClass)) return nullptr;
    const int dpi = screenDpi();
    const auto scale = [dpi](int logical) { return MulDiv(logical, dpi, 96); };
    HWND window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, className, title.c_str(),
                                  WS_POPUP, scale(logicalX), scale(logicalY), scale(logicalWidth),
                                  scale(logicalHeight), nullptr, nullptr, instance, nullptr);
    if (!window) return nullptr;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    return window;
}

inline int runMessageLoop() {
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (got == -1) return 1;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace floor_bench
