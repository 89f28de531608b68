#include "win32/monitor_dpi.h"

#include "win32/system_library.h"

namespace win32 {

namespace {

// From shellscalingapi.h; declared here so that the header and Shcore.lib are not needed.
constexpr int monitorDpiEffective = 0;
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);

// Windows 8.1 and later.
GetDpiForMonitorFn getDpiForMonitorFunction() {
    static const GetDpiForMonitorFn function = systemFunction<GetDpiForMonitorFn>(L"Shcore.dll", "GetDpiForMonitor");
    return function;
}

// Windows 10 version 1607 and later.
GetDpiForWindowFn getDpiForWindowFunction() {
    static const GetDpiForWindowFn function = systemFunction<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    return function;
}

UINT desktopDpi() {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return dpi::defaultDpi;
    }
    const int logPixels = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return logPixels > 0 && dpi::isPlausibleDpi(static_cast<unsigned>(logPixels)) ? static_cast<UINT>(logPixels)
                                                                                  : dpi::defaultDpi;
}

}  // namespace

UINT dpiForMonitor(HMONITOR monitor) {
    if (GetDpiForMonitorFn getDpiForMonitor = getDpiForMonitorFunction(); getDpiForMonitor != nullptr && monitor) {
        UINT dpiX = 0;
        UINT dpiY = 0;
        if (SUCCEEDED(getDpiForMonitor(monitor, monitorDpiEffective, &dpiX, &dpiY)) && dpi::isPlausibleDpi(dpiX)) {
            return dpiX;
        }
    }
    return desktopDpi();
}

UINT dpiForWindow(HWND window) {
    if (GetDpiForWindowFn getDpiForWindow = getDpiForWindowFunction(); getDpiForWindow != nullptr && window) {
        if (const UINT windowDpi = getDpiForWindow(window); dpi::isPlausibleDpi(windowDpi)) {
            return windowDpi;
        }
    }
    return dpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

}  // namespace win32
