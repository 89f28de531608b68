#include "win32_window.h"

#include <vector>

#include "common/dpi_scale.h"
#include "dpi_change_placement.h"
#include "screen_info/win32_monitor_list.h"
#include "win32/monitor_dpi.h"
#include "win32/system_library.h"

int liveWindowCount = 0;

namespace {

bool gClassRegistered = false;

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDKs lack the name.
constexpr DWORD useImmersiveDarkMode = 20;
// dwmapi.dll is no KnownDLL: as an import, Windows would look for it in the program's folder
// first. From dwmapi.h, so that neither the header nor dwmapi.lib is needed.
using DwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
constexpr wchar_t personalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t lightThemeValue[] = L"AppsUseLightTheme";

using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);

// Lets the system scale the caption and borders with the DPI (Windows 10 version 1607 and
// later); the process is per-monitor aware through its manifest.
void enableNonClientDpiScaling(HWND window) {
    static const EnableNonClientDpiScalingFn enable =
        win32::systemFunction<EnableNonClientDpiScalingFn>(L"user32.dll", "EnableNonClientDpiScaling");
    if (enable != nullptr) {
        enable(window);
    }
}

common::PhysicalRect physicalRect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// The rectangle a WM_DPICHANGED points to, if this process can read it: a posted message may
// carry NULL or an address that means something only in its sender.
std::optional<common::PhysicalRect> readableRect(LPARAM lparam) {
    if (lparam == 0) {
        return std::nullopt;
    }
    RECT rect{};
    SIZE_T read = 0;
    if (!ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<const void*>(lparam), &rect, sizeof(rect), &read) ||
        read != sizeof(rect)) {
        return std::nullopt;
    }
    return physicalRect(rect);
}

// Windows Vista and later; the dark caption attribute, Windows 10 20H1 and later (older ones
// refuse it, and the caption stays light).
DwmSetWindowAttributeFn dwmSetWindowAttributeFunction() {
    static const DwmSetWindowAttributeFn function =
        win32::systemFunction<DwmSetWindowAttributeFn>(L"dwmapi.dll", "DwmSetWindowAttribute");
    return function;
}

}  // namespace

std::optional<bool> darkCaptionForTheme(std::optional<std::uint32_t> appsUseLightTheme) {
    if (!appsUseLightTheme) {
        return std::nullopt;
    }
    return *appsUseLightTheme == 0;
}

Win32Window::Win32Window() { ++liveWindowCount; }

Win32Window::~Win32Window() {
    --liveWindowCount;
    destroy();
}

bool Win32Window::registerWindowClass() {
    if (gClassRegistered) {
        return true;
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &Win32Window::windowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(appIconResource));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = windowClassName;
    if (RegisterClassExW(&windowClass) == 0) {
        return false;
    }
    gClassRegistered = true;
    return true;
}

void Win32Window::unregisterWindowClass() {
    // Fails while a window of the class still exists (a destroy nested in WM_DESTROY): the
    // flag then stays set and the outer destroy unregisters.
    if (gClassRegistered && UnregisterClassW(windowClassName, GetModuleHandleW(nullptr))) {
        gClassRegistered = false;
    }
}

bool Win32Window::create(const std::wstring& title, common::LogicalPoint origin, common::LogicalSize size) {
    destroy();
    if (!registerWindowClass()) {
        return false;
    }

    // Whole logical pixels, so the cast keeps them.
    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const double scale = dpi::scaleForDpi(win32::dpiForMonitor(monitor));
    auto scaled = [scale](double logical) { return dpi::toPhysicalPixels(logical, scale); };

    HWND window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, windowClassName, title.c_str(),
                                  WS_OVERLAPPEDWINDOW, scaled(origin.x), scaled(origin.y), scaled(size.width),
                                  scaled(size.height), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (window == nullptr) {
        return false;
    }
    _dpi = win32::dpiForWindow(window);
    updateTheme(window);
    return onCreated();
}

bool Win32Window::show() {
    HWND previous = GetForegroundWindow();
    const bool wasVisible = ShowWindow(_window, SW_SHOWNA) != FALSE;
    if (previous != nullptr && previous != _window && GetForegroundWindow() == _window) SetForegroundWindow(previous);
    return wasVisible;
}

void Win32Window::destroy() {
    onDestroyed();
    if (_window != nullptr) {
        HWND window = _window;
        _window = nullptr;
        DestroyWindow(window);
    }
    if (liveWindowCount == 0) {
        unregisterWindowClass();
    }
}

void Win32Window::setContent(HWND child) {
    _childContent = child;
    SetParent(child, _window);
    fillClientArea(child);
    SetFocus(child);
}

RECT Win32Window::clientArea() const {
    RECT area{};
    GetClientRect(_window, &area);
    return area;
}

void Win32Window::fillClientArea(HWND child) const {
    const RECT area = clientArea();
    MoveWindow(child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

void Win32Window::updateTheme(HWND window) {
    DWORD value = 0;
    DWORD valueSize = sizeof(value);
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, personalizeKey, lightThemeValue, RRF_RT_REG_DWORD, nullptr, &value, &valueSize);
    const std::optional<bool> dark =
        darkCaptionForTheme(status == ERROR_SUCCESS ? std::optional<std::uint32_t>(value) : std::nullopt);
    if (!dark) {
        return;
    }
    DwmSetWindowAttributeFn setAttribute = dwmSetWindowAttributeFunction();
    if (setAttribute == nullptr) {
        return;
    }
    const BOOL useDark = *dark ? TRUE : FALSE;
    setAttribute(window, useImmersiveDarkMode, &useDark, sizeof(useDark));
}

bool Win32Window::onCreated() { return true; }

void Win32Window::onDestroyed() {}

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->_window = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        // The last message: nothing may reach the object through this handle afterwards.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    if (self != nullptr) {
        return self->handleMessage(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void Win32Window::applyDpiChange(HWND window, WPARAM wparam, LPARAM lparam) {
    RECT frame{};
    if (!GetWindowRect(window, &frame)) {
        return;
    }
    DpiChange change;
    change.messageDpi = LOWORD(wparam);
    change.systemDpi = win32::dpiForWindow(window);
    change.currentDpi = _dpi;
    change.window = physicalRect(frame);
    change.suggested = readableRect(lparam);
    std::vector<common::PhysicalRect> workAreas;
    for (const plugins::MonitorDescription& monitor : plugins::allMonitors()) {
        workAreas.push_back(monitor.work);
    }
    const std::optional<common::PhysicalRect> placed = placementForDpiChange(change, workAreas);
    if (!placed) {
        return;
    }
    _dpi = change.messageDpi;
    SetWindowPos(window, nullptr, placed->left, placed->top, placed->width(), placed->height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_DESTROY:
            _window = nullptr;
            destroy();
            if (_quitOnClose) {
                PostQuitMessage(0);
            }
            return 0;
        case WM_DPICHANGED:
            applyDpiChange(window, wparam, lparam);
            return 0;
        case WM_SIZE:
            if (_childContent != nullptr) {
                fillClientArea(_childContent);
            }
            return 0;
        case WM_ACTIVATE:
            if (_childContent != nullptr) {
                SetFocus(_childContent);
            }
            return 0;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_DWMCOLORIZATIONCOLORCHANGED:
            updateTheme(window);
            return 0;
        default:
            break;
    }
    // The handle passed in rather than the stored one: after WM_DESTROY the stored one is
    // gone, yet WM_NCDESTROY still needs its default handling.
    return DefWindowProcW(window, message, wparam, lparam);
}
