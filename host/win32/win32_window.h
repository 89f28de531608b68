// The host's top-level window: per-monitor DPI aware, follows the user's light/dark theme,
// keeps one child filling its client area, and never takes the keyboard focus from the
// application the user is typing into.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "common/geometry.h"

// Number of Win32Window objects alive; the window class stays registered while one lives.
extern int liveWindowCount;

inline constexpr wchar_t windowClassName[] = L"DORVANEX_WINDOW";
inline constexpr int appIconResource = 101;

// The caption decision from "AppsUseLightTheme": dark when 0, light otherwise, and no
// decision (leave the caption as the system drew it) when the value could not be read.
std::optional<bool> darkCaptionForTheme(std::optional<std::uint32_t> appsUseLightTheme);

class Win32Window {
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the native window, hidden, at `origin` with `size` (logical pixels, authored at
    // 96 DPI) on the monitor nearest `origin`, scaled by that monitor's DPI / 96. False when the window cannot be
    // created or onCreated fails.
    bool create(const std::wstring& title, common::LogicalPoint origin, common::LogicalSize size);
    // Shows the window without activating it (SW_SHOWNA), handing the foreground back should
    // the system give it: it is first shown with the interface's first frame, before any show
    // of the interface's own, and must leave the user's editor focused as those do. Returns
    // whether it was visible before.
    bool show();
    // Destroys the native window; the class is unregistered once no window object is alive.
    void destroy();

    // Adopts `child` as the content that fills the client area.
    void setContent(HWND child);
    RECT clientArea() const;
    HWND handle() const { return _window; }
    void setQuitOnClose(bool quitOnClose) { _quitOnClose = quitOnClose; }

    // Dark or light caption after the user's app theme.
    static void updateTheme(HWND window);

protected:
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    // After the native window exists; false makes create() fail.
    virtual bool onCreated();
    // When the native window is destroyed.
    virtual void onDestroyed();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    static bool registerWindowClass();
    static void unregisterWindowClass();
    void fillClientArea(HWND child) const;
    // WM_DPICHANGED: anyone may post it, so the system's word and a plausible rectangle decide.
    void applyDpiChange(HWND window, WPARAM wparam, LPARAM lparam);

    HWND _window = nullptr;
    unsigned _dpi = 0;  // the DPI the window is laid out for
    HWND _childContent = nullptr;
    bool _quitOnClose = false;
};
