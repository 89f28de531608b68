// The "window_control" channel on the host's top-level window.
//
// The window is a no-activate tool window: nothing here may take the keyboard focus from the
// user's editor. Every SetWindowPos carries SWP_NOACTIVATE, every ShowWindow hands back a
// foreground it took (showKeepingForeground) — also for the "active" show — and dragging follows the pointer with mouse capture instead of the system's
// move loop, which activates even a no-activate window.
//
// Dragging hooks the engine's view with a plain window subclass (its GWLP_WNDPROC, so no
// comctl32, which is no KnownDLL and could be planted beside the program): the subclass
// remembers where the button went down and, while a drag lasts, moves the window on
// WM_MOUSEMOVE so that the point pressed stays under the pointer, as the system's own move
// does; it passes every message on, so the engine still sees its pointer events. The drag is
// asked for only once the interface's pan has won, some pixels after the press: starting from
// the pointer's position at that moment would leave the window behind by that distance.
#include "window_control_plugin.h"

#include <windowsx.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messenger/method_channel.h"
#include "method_arguments.h"
#include "monitor_list.h"
#include "win32/monitor_dpi.h"
#include "win32/wide_string.h"
#include "window_geometry.h"
#include "work_area_fit.h"

namespace plugins {
namespace {

// The view's user data is the engine view's own: the subclass keeps its two values in
// window properties instead.
constexpr wchar_t kDragControlProperty[] = L"Dorvanex.WindowControl";
constexpr wchar_t kPreviousViewProcProperty[] = L"Dorvanex.WindowControl.PreviousProc";
constexpr UINT frameOnly = SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;

std::string lastErrorText(const char* call) {
    const DWORD code = GetLastError();
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return std::string(call) + " failed (error " + std::to_string(code) + (text.empty() ? "" : ": ") +
           win32::utf8FromWide(text) + ")";
}

std::vector<PhysicalRect> workAreas() {
    std::vector<PhysicalRect> areas;
    for (const MonitorDescription& monitor : allMonitors()) areas.push_back(monitor.work);
    return areas;
}

PhysicalRect windowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// ShowWindow that leaves the foreground where it was. No show command maximises without
// activating (SW_MAXIMIZE activates even a no-activate window), and under Wine a window
// restored from its minimised state takes the foreground even with SW_SHOWNOACTIVATE: the
// foreground goes straight back to the window that had it.
void showKeepingForeground(HWND window, int command) {
    HWND previous = GetForegroundWindow();
    ShowWindow(window, command);
    if (previous && previous != window && GetForegroundWindow() == window) SetForegroundWindow(previous);
}

class WindowControl {
public:
    explicit WindowControl(win32::PluginRegistrar& registrar) : _registrar(registrar) {}
    ~WindowControl() {
        endDrag();
        detachView();
    }

    // Watches the view's presses from now on (the view exists once the plug-in registers).
    void attachView(HWND view);

    void handle(const codec::MethodCall& call, messenger::MethodResult& result);
    std::optional<LRESULT> topLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

private:
    using Result = messenger::MethodResult;

    bool resizable(HWND window) const { return (GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME) != 0; }
    double scale(HWND window) const { return scaleForWindowDpi(win32::dpiForWindow(window)); }
    bool setStyleBits(HWND window, LONG_PTR bits, bool on, Result& result);
    void clampCurrentSize(HWND window, Result& result);
    bool resizeWithinWorkArea(HWND window, PhysicalSize size, Result& result);
    void setFullScreen(HWND window, bool on, Result& result);
    void startDragging(HWND window, Result& result);
    void followPointer();
    void endDrag();
    void detachView();
    static LRESULT CALLBACK viewSubclass(HWND view, UINT message, WPARAM wparam, LPARAM lparam);

    win32::PluginRegistrar& _registrar;
    bool _titleBarHidden = false;
    bool _fullScreen = false;
    WINDOWPLACEMENT _placementBeforeFullScreen{};
    LONG_PTR _styleBeforeFullScreen = 0;
    SizeLimits _limits;
    PositionBeforeFit _positionBeforeFit;
    std::uint32_t _backgroundColor = 0xFF000000;
    bool _backgroundSet = false;
    HWND _subclassedView = nullptr;
    // The last press on the view (screen coordinates), while its button is down.
    std::optional<POINT> _press;
    // The drag in progress: where the pointer and the window started.
    bool _dragging = false;
    POINT _dragPointerStart{};
    POINT _dragWindowStart{};
};

bool WindowControl::setStyleBits(HWND window, LONG_PTR bits, bool on, Result& result) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR wanted = on ? (style | bits) : (style & ~bits);
    if (wanted == style) return true;
    SetLastError(0);
    if (!SetWindowLongPtrW(window, GWL_STYLE, wanted) && GetLastError() != 0) {
        result.error("failed", lastErrorText("SetWindowLongPtrW"));
        return false;
    }
    if (!SetWindowPos(window, nullptr, 0, 0, 0, 0, frameOnly)) {
        result.error("failed", lastErrorText("SetWindowPos"));
        return false;
    }
    return true;
}

void WindowControl::clampCurrentSize(HWND window, Result& result) {
    RECT rect{};
    if (!GetWindowRect(window, &rect)) {
        result.error("failed", lastErrorText("GetWindowRect"));
        return;
    }
    const PhysicalSize current{rect.right - rect.left, rect.bottom - rect.top};
    const PhysicalSize clamped = clampSize(current, _limits, scale(window));
    if (!(clamped == current) && !resizeWithinWorkArea(window, clamped, result)) return;
    result.success();
}

// Every resize goes through here rather than through one of the interface's calls: in the help
// sequence the minimum size already grows the window, before the size call, so only a fit below
// all of them keeps the help window on the screen and returns the keyboard to where it stood.
bool WindowControl::resizeWithinWorkArea(HWND window, PhysicalSize size, Result& result) {
    RECT rect{};
    if (!GetWindowRect(window, &rect)) {
        result.error("failed", lastErrorText("GetWindowRect"));
        return false;
    }
    const PhysicalRect current{rect.left, rect.top, rect.right, rect.bottom};
    const PhysicalRect start = _positionBeforeFit.startOf(current);
    const PhysicalRect placed = fitIntoWorkArea(start, size, workAreas());
    _positionBeforeFit.resized(start, placed);
    if (placed == current) return true;
    if (!SetWindowPos(window, nullptr, placed.left, placed.top, placed.width(), placed.height(),
                      SWP_NOZORDER | SWP_NOACTIVATE)) {
        result.error("failed", lastErrorText("SetWindowPos"));
        return false;
    }
    return true;
}

void WindowControl::setFullScreen(HWND window, bool on, Result& result) {
    if (on == _fullScreen) {
        result.success();
        return;
    }
    if (on) {
        _placementBeforeFullScreen.length = sizeof(WINDOWPLACEMENT);
        if (!GetWindowPlacement(window, &_placementBeforeFullScreen)) {
            result.error("failed", lastErrorText("GetWindowPlacement"));
            return;
        }
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
            result.error("failed", lastErrorText("GetMonitorInfoW"));
            return;
        }
        _styleBeforeFullScreen = GetWindowLongPtrW(window, GWL_STYLE);
        SetWindowLongPtrW(window, GWL_STYLE, _styleBeforeFullScreen & ~WS_OVERLAPPEDWINDOW);
        const RECT& r = monitor.rcMonitor;
        if (!SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                          SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER)) {
            SetWindowLongPtrW(window, GWL_STYLE, _styleBeforeFullScreen);
            result.error("failed", lastErrorText("SetWindowPos"));
            return;
        }
    } else {
        SetWindowLongPtrW(window, GWL_STYLE, _styleBeforeFullScreen);
        // Keep the window as visible as it is now, without activating it.
        WINDOWPLACEMENT placement = _placementBeforeFullScreen;
        placement.showCmd = IsWindowVisible(window) ? SW_SHOWNOACTIVATE : SW_HIDE;
        if (!SetWindowPlacement(window, &placement) || !SetWindowPos(window, nullptr, 0, 0, 0, 0, frameOnly)) {
            result.error("failed", lastErrorText("SetWindowPlacement"));
            return;
        }
    }
    _fullScreen = on;
    result.success();
}

void WindowControl::attachView(HWND view) {
    if (view == _subclassedView) return;
    detachView();
    if (!view) return;
    // The properties first: the subclass may see a message as soon as it is installed.
    const LONG_PTR previous = GetWindowLongPtrW(view, GWLP_WNDPROC);
    if (!previous || !SetPropW(view, kPreviousViewProcProperty, reinterpret_cast<HANDLE>(previous)) ||
        !SetPropW(view, kDragControlProperty, this) ||
        !SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowControl::viewSubclass))) {
        RemovePropW(view, kDragControlProperty);
        RemovePropW(view, kPreviousViewProcProperty);
        return;
    }
    _subclassedView = view;
}

void WindowControl::detachView() {
    if (!_subclassedView) return;
    HWND view = _subclassedView;
    _subclassedView = nullptr;
    _press.reset();
    if (!IsWindow(view)) return;
    RemovePropW(view, kDragControlProperty);
    // A procedure installed over ours still passes messages to it: ours then stays in the
    // chain as a plain pass-through, and keeps the previous procedure to call.
    if (GetWindowLongPtrW(view, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&WindowControl::viewSubclass)) {
        SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropW(view, kPreviousViewProcProperty)));
        RemovePropW(view, kPreviousViewProcProperty);
    }
}

void WindowControl::startDragging(HWND window, Result& result) {
    HWND view = _registrar.view();
    if (!view) {
        result.error("failed", "no view to capture the pointer with");
        return;
    }
    attachView(view);
    if (_subclassedView != view) {
        result.error("failed", lastErrorText("SetWindowLongPtrW"));
        return;
    }
    // The interface asks once its pan gesture has started; if the button is already up there
    // is nothing left to drag.
    const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    if ((GetAsyncKeyState(button) & 0x8000) == 0) {
        result.success();
        return;
    }
    RECT rect{};
    POINT pointer{};
    if (!GetCursorPos(&pointer) || !GetWindowRect(window, &rect)) {
        result.error("failed", lastErrorText("GetCursorPos"));
        return;
    }
    endDrag();
    // The view normally holds the capture already (it took it at the press). Capture is taken
    // before the drag counts as started: SetCapture sends WM_CAPTURECHANGED even to a window
    // that captures again, and the subclass would take that for the end of the drag.
    if (GetCapture() != view) SetCapture(view);
    _dragPointerStart = _press.value_or(pointer);
    _dragWindowStart = {rect.left, rect.top};
    _dragging = true;
    // The pointer has already moved since the press: catch up now, not at the next motion.
    followPointer();
    result.success();
}

void WindowControl::followPointer() {
    POINT pointer{};
    HWND window = _registrar.topLevelWindow();
    if (!_dragging || !window || !GetCursorPos(&pointer)) return;
    SetWindowPos(window, nullptr, _dragWindowStart.x + pointer.x - _dragPointerStart.x,
                 _dragWindowStart.y + pointer.y - _dragPointerStart.y, 0, 0,
                 SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOZORDER);
}

void WindowControl::endDrag() {
    if (!_dragging) return;
    _dragging = false;  // first: the ReleaseCapture below comes back as WM_CAPTURECHANGED
    if (_subclassedView && GetCapture() == _subclassedView) ReleaseCapture();
}

LRESULT CALLBACK WindowControl::viewSubclass(HWND view, UINT message, WPARAM wparam, LPARAM lparam) {
    // Read first: a detach below removes the properties.
    const auto previous = reinterpret_cast<WNDPROC>(GetPropW(view, kPreviousViewProcProperty));
    auto* control = static_cast<WindowControl*>(GetPropW(view, kDragControlProperty));
    auto passOn = [&] {
        return previous ? CallWindowProcW(previous, view, message, wparam, lparam)
                        : DefWindowProcW(view, message, wparam, lparam);
    };
    if (message == WM_NCDESTROY) {
        if (control) {
            control->endDrag();
            control->detachView();
        }
        RemovePropW(view, kPreviousViewProcProperty);
        return passOn();
    }
    if (!control) return passOn();
    switch (message) {
    case WM_LBUTTONDOWN: {
        POINT press{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        if (ClientToScreen(view, &press)) control->_press = press;
        break;
    }
    case WM_MOUSEMOVE:
        control->followPointer();
        break;
    case WM_LBUTTONUP:
        control->followPointer();  // where the button went up is where the window stays
        [[fallthrough]];
    case WM_CAPTURECHANGED: {
        // The view still gets this message; the drag ends after it.
        const LRESULT passed = passOn();
        if (message == WM_LBUTTONUP) control->_press.reset();
        control->endDrag();
        return passed;
    }
    default:
        break;
    }
    return passOn();
}

std::optional<LRESULT> WindowControl::topLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_NCCALCSIZE:
        if (_titleBarHidden && wparam == TRUE && !_fullScreen) {
            if (resizable(window)) {
                // Keep the sizing frame on the sides and bottom; only the caption goes.
                auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam);
                const LONG top = params->rgrc[0].top;
                DefWindowProcW(window, message, wparam, lparam);
                params->rgrc[0].top = top;
            }
            return 0;
        }
        return std::nullopt;
    case WM_NCHITTEST: {
        if (resizable(window) && !_titleBarHidden) return std::nullopt;
        const LRESULT hit = DefWindowProcW(window, message, wparam, lparam);
        const bool sizingHit = hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
        if (!resizable(window) && sizingHit) return _titleBarHidden ? HTCLIENT : HTBORDER;
        // Without a caption the area the system still calls caption is ours to draw in.
        if (_titleBarHidden && (hit == HTCAPTION || hit == HTSYSMENU)) return HTCLIENT;
        return hit;
    }
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        const double s = scale(window);
        if (_limits.minimum) {
            PhysicalSize minimum = toPhysical(*_limits.minimum, s);
            const std::vector<PhysicalRect> areas = workAreas();
            if (const std::optional<PhysicalRect> work = workAreaOf(windowRect(window), areas)) {
                minimum = minimumWithinWorkArea(minimum, *work);
            }
            info->ptMinTrackSize = {minimum.width, minimum.height};
        }
        if (_limits.maximum) {
            const PhysicalSize maximum = toPhysical(*_limits.maximum, s);
            info->ptMaxTrackSize = {maximum.width, maximum.height};
        }
        return 0;
    }
    case WM_ERASEBKGND: {
        if (!_backgroundSet) return std::nullopt;
        // A transparent background is never erased: the engine's frame covers it.
        if ((_backgroundColor >> 24) == 0) return 1;
        RECT client{};
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(
            RGB((_backgroundColor >> 16) & 0xFF, (_backgroundColor >> 8) & 0xFF, _backgroundColor & 0xFF));
        if (!brush) return std::nullopt;
        FillRect(reinterpret_cast<HDC>(wparam), &client, brush);
        DeleteObject(brush);
        return 1;
    }
    case WM_NCDESTROY:
        endDrag();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void WindowControl::handle(const codec::MethodCall& call, messenger::MethodResult& result) {
    const std::string& method = call.method;
    const codec::EncodableValue& args = call.arguments;
    auto badArguments = [&](const char* expected) {
        result.error("bad-arguments", method + " expects " + expected + ", got " + codec::toDebugString(args));
    };
    HWND window = _registrar.topLevelWindow();
    if (method == "initialize") {
        result.success();
        return;
    }
    static const char* const known[] = {
        "waitUntilReadyToShow", "setTitleBarStyle", "isFullScreen", "isMaximized", "isMinimized", "isVisible",
        "isResizable", "isAlwaysOnTop", "setFullScreen", "maximize", "unmaximize", "minimize", "restore", "show",
        "hide", "setBackgroundColor", "setSkipTaskbar", "setTitle", "setResizable", "setMinimumSize",
        "setMaximumSize", "setSize", "getSize", "setPosition", "getPosition", "setAlwaysOnTop", "startDragging",
        "close"};
    bool isKnown = false;
    for (const char* name : known) isKnown = isKnown || method == name;
    if (!isKnown) {
        result.notImplemented();
        return;
    }
    if (!window || !IsWindow(window)) {
        result.error("failed", "there is no top-level window");
        return;
    }

    if (method == "waitUntilReadyToShow") {
        result.success();
    } else if (method == "setTitleBarStyle") {
        const std::optional<std::string> style = stringArgument(args, "style");
        if (!style || (*style != "hidden" && *style != "normal")) return badArguments("{\"style\": \"hidden\" | \"normal\"}");
        // The window buttons are drawn by the interface either way; the flag is accepted as is.
        _titleBarHidden = *style == "hidden";
        if (!SetWindowPos(window, nullptr, 0, 0, 0, 0, frameOnly)) {
            result.error("failed", lastErrorText("SetWindowPos"));
            return;
        }
        result.success();
    } else if (method == "isFullScreen") {
        result.success(_fullScreen);
    } else if (method == "isMaximized") {
        result.success(IsZoomed(window) != FALSE);
    } else if (method == "isMinimized") {
        result.success(IsIconic(window) != FALSE);
    } else if (method == "isVisible") {
        result.success(IsWindowVisible(window) != FALSE);
    } else if (method == "isResizable") {
        result.success(resizable(window));
    } else if (method == "isAlwaysOnTop") {
        result.success((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
    } else if (method == "setFullScreen") {
        const std::optional<bool> value = boolArgument(args, "value");
        if (!value) return badArguments("{\"value\": bool}");
        setFullScreen(window, *value, result);
    } else if (method == "maximize") {
        showKeepingForeground(window, SW_MAXIMIZE);
        result.success();
    } else if (method == "unmaximize" || method == "restore") {
        const bool applies = method == "unmaximize" ? IsZoomed(window) != FALSE : IsIconic(window) != FALSE;
        if (applies) showKeepingForeground(window, SW_SHOWNOACTIVATE);
        result.success();
    } else if (method == "minimize") {
        showKeepingForeground(window, SW_SHOWMINNOACTIVE);
        result.success();
    } else if (method == "show") {
        if (!boolArgument(args, "inactive")) return badArguments("{\"inactive\": bool}");
        // Active or not, the keyboard must never take the focus from the user's editor.
        if (IsIconic(window)) showKeepingForeground(window, SW_SHOWNOACTIVATE);
        showKeepingForeground(window, SW_SHOWNA);
        result.success();
    } else if (method == "hide") {
        ShowWindow(window, SW_HIDE);
        result.success();
    } else if (method == "setBackgroundColor") {
        const std::optional<std::int64_t> color = integerArgument(args, "color");
        if (!color || *color < 0 || *color > 0xFFFFFFFFLL) return badArguments("{\"color\": 0xAARRGGBB}");
        _backgroundColor = static_cast<std::uint32_t>(*color);
        _backgroundSet = true;
        InvalidateRect(window, nullptr, TRUE);
        result.success();
    } else if (method == "setSkipTaskbar") {
        const std::optional<bool> value = boolArgument(args, "value");
        if (!value) return badArguments("{\"value\": bool}");
        // The window is a tool window by design, so it never has a task-bar button: skipping
        // is already true, and "don't skip" keeps the tool window as it is.
        if (*value) {
            const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
            if (!(exStyle & WS_EX_TOOLWINDOW)) SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle | WS_EX_TOOLWINDOW);
        }
        result.success();
    } else if (method == "setTitle") {
        const std::optional<std::string> title = stringArgument(args, "title");
        if (!title) return badArguments("{\"title\": string}");
        const std::optional<std::wstring> wide = win32::tryWideFromUtf8(*title);
        if (!wide) return badArguments("a title in valid UTF-8");
        if (!SetWindowTextW(window, wide->c_str())) {
            result.error("failed", lastErrorText("SetWindowTextW"));
            return;
        }
        result.success();
    } else if (method == "setResizable") {
        const std::optional<bool> value = boolArgument(args, "value");
        if (!value) return badArguments("{\"value\": bool}");
        if (setStyleBits(window, WS_THICKFRAME | WS_MAXIMIZEBOX, *value, result)) result.success();
    } else if (method == "setMinimumSize" || method == "setMaximumSize") {
        const std::optional<LogicalSize> size = sizeArgument(args);
        if (!size) return badArguments("{\"width\": double, \"height\": double}, not negative");
        (method == "setMinimumSize" ? _limits.minimum : _limits.maximum) = *size;
        clampCurrentSize(window, result);
    } else if (method == "setSize") {
        const std::optional<LogicalSize> size = sizeArgument(args);
        if (!size) return badArguments("{\"width\": double, \"height\": double}, not negative");
        const double s = scale(window);
        if (resizeWithinWorkArea(window, clampSize(toPhysical(*size, s), _limits, s), result)) result.success();
    } else if (method == "getSize" || method == "getPosition") {
        RECT rect{};
        if (!GetWindowRect(window, &rect)) {
            result.error("failed", lastErrorText("GetWindowRect"));
            return;
        }
        const double s = scale(window);
        if (method == "getSize") {
            result.success(codec::EncodableValue(codec::EncodableMap{
                {"width", toLogical(rect.right - rect.left, s)}, {"height", toLogical(rect.bottom - rect.top, s)}}));
        } else {
            result.success(codec::EncodableValue(
                codec::EncodableMap{{"x", toLogical(rect.left, s)}, {"y", toLogical(rect.top, s)}}));
        }
    } else if (method == "setPosition") {
        const std::optional<LogicalPoint> point = pointArgument(args);
        if (!point) return badArguments("{\"x\": double, \"y\": double}");
        const double s = scale(window);
        _positionBeforeFit.forget();  // the interface places the window itself
        if (!SetWindowPos(window, nullptr, toPhysical(point->x, s), toPhysical(point->y, s), 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
            result.error("failed", lastErrorText("SetWindowPos"));
            return;
        }
        result.success();
    } else if (method == "setAlwaysOnTop") {
        const std::optional<bool> value = boolArgument(args, "value");
        if (!value) return badArguments("{\"value\": bool}");
        if (!SetWindowPos(window, *value ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                          SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE)) {
            result.error("failed", lastErrorText("SetWindowPos"));
            return;
        }
        result.success();
    } else if (method == "startDragging") {
        startDragging(window, result);
    } else if (method == "close") {
        if (!PostMessageW(window, WM_CLOSE, 0, 0)) {
            result.error("failed", lastErrorText("PostMessageW"));
            return;
        }
        result.success();
    }
}

}  // namespace

void registerWindowControlPlugin(win32::PluginRegistrar& registrar) {
    // Shared by the channel handler (owned by the messenger) and the top-level delegate (owned
    // by the registrar): whichever goes last releases it.
    auto control = std::make_shared<WindowControl>(registrar);
    control->attachView(registrar.view());
    registrar.addTopLevelWindowDelegate([control](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        return control->topLevelMessage(window, message, wparam, lparam);
    });
    messenger::MethodChannel(registrar.messenger(), "window_control")
        .setMethodCallHandler([control](const codec::MethodCall& call, std::unique_ptr<messenger::MethodResult> result) {
            control->handle(call, *result);
        });
}

}  // namespace plugins
