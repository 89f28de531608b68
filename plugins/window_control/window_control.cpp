#include "window_control.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "call_reply.h"
#include "method_arguments.h"
#include "win32/wide_string.h"
#include "win32/win32_error.h"

namespace plugins {
namespace {

// ShowWindow that leaves the foreground where it was. No show command maximises without
// activating (SW_MAXIMIZE activates even a no-activate window), and under Wine a window
// restored from its minimised state takes the foreground even with SW_SHOWNOACTIVATE: the
// foreground goes straight back to the window that had it.
void showKeepingForeground(HWND window, int command) {
    HWND previous = GetForegroundWindow();
    ShowWindow(window, command);
    if (previous && previous != window && GetForegroundWindow() == window) SetForegroundWindow(previous);
}

codec::EncodableValue sizeValue(const LogicalBounds& bounds) {
    return codec::EncodableValue(codec::EncodableMap{{"width", bounds.size.width}, {"height", bounds.size.height}});
}

codec::EncodableValue positionValue(const LogicalBounds& bounds) {
    return codec::EncodableValue(codec::EncodableMap{{"x", bounds.position.x}, {"y", bounds.position.y}});
}

}  // namespace

// One call being answered: the window it acts on, its arguments and its reply.
class WindowControl::Call : public CallReply {
public:
    Call(HWND window, const codec::MethodCall& call, messenger::MethodResult& result)
        : CallReply(call, result), window(window) {}

    const HWND window;

    // Shows the window with `command`, leaving the foreground where it was, and succeeds.
    void show(int command) {
        showKeepingForeground(window, command);
        succeed();
    }
    // Runs a step that may fail, `bool step(std::string& error)`, and answers with its outcome.
    template <typename Step>
    void run(Step&& step) {
        std::string error;
        if (step(error)) {
            succeed();
        } else {
            fail(error);
        }
    }

    // Succeeds with a part of the window's bounds, as `encode` puts it.
    void answerWithBounds(const WindowBounds& windowBounds, codec::EncodableValue (*encode)(const LogicalBounds&)) {
        LogicalBounds bounds;
        std::string error;
        if (windowBounds.read(window, bounds, error)) {
            succeed(encode(bounds));
        } else {
            fail(error);
        }
    }
};

struct WindowControl::Method {
    enum class Window { required, notNeeded };
    std::string_view name;
    void (*answer)(WindowControl& control, Call& call);
    // Only "initialize" is answered before the host has a window.
    Window window = Window::required;
};

using Limit = WindowBounds::Limit;

const WindowControl::Method WindowControl::methods[] = {
    {"initialize", [](WindowControl&, Call& call) { call.succeed(); }, Method::Window::notNeeded},
    {"waitUntilReadyToShow", [](WindowControl&, Call& call) { call.succeed(); }},

    // The frame and the window's state.
    {"setTitleBarStyle",
     [](WindowControl& control, Call& call) {
         const std::optional<std::string> style = stringArgument(call.arguments(), "style");
         if (!style || (*style != "hidden" && *style != "normal")) {
             return call.badArguments("{\"style\": \"hidden\" | \"normal\"}");
         }
         // The window buttons are drawn by the interface either way; the flag is accepted as is.
         call.run([&](std::string& error) {
             return control._frame.setTitleBarHidden(call.window, *style == "hidden", error);
         });
     }},
    {"setResizable",
     [](WindowControl& control, Call& call) {
         if (const std::optional<bool> value = call.flag()) {
             call.run([&](std::string& error) { return control._frame.setResizable(call.window, *value, error); });
         }
     }},
    {"isResizable", [](WindowControl&, Call& call) { call.succeed(WindowFrame::isResizable(call.window)); }},
    {"setFullScreen",
     [](WindowControl& control, Call& call) {
         if (const std::optional<bool> value = call.flag()) {
             call.run([&](std::string& error) { return control._fullScreen.set(call.window, *value, error); });
         }
     }},
    {"isFullScreen", [](WindowControl& control, Call& call) { call.succeed(control._fullScreen.isOn()); }},
    {"isMaximized", [](WindowControl&, Call& call) { call.succeed(IsZoomed(call.window) != FALSE); }},
    {"isMinimized", [](WindowControl&, Call& call) { call.succeed(IsIconic(call.window) != FALSE); }},
    {"isVisible", [](WindowControl&, Call& call) { call.succeed(IsWindowVisible(call.window) != FALSE); }},
    {"isAlwaysOnTop",
     [](WindowControl&, Call& call) {
         call.succeed((GetWindowLongPtrW(call.window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
     }},

    // Showing and hiding, none of which activates.
    {"maximize", [](WindowControl&, Call& call) { call.show(SW_MAXIMIZE); }},
    {"unmaximize",
     [](WindowControl&, Call& call) { IsZoomed(call.window) ? call.show(SW_SHOWNOACTIVATE) : call.succeed(); }},
    {"minimize", [](WindowControl&, Call& call) { call.show(SW_SHOWMINNOACTIVE); }},
    {"restore",
     [](WindowControl&, Call& call) { IsIconic(call.window) ? call.show(SW_SHOWNOACTIVATE) : call.succeed(); }},
    {"show",
     [](WindowControl&, Call& call) {
         if (!boolArgument(call.arguments(), "inactive")) return call.badArguments("{\"inactive\": bool}");
         // Active or not, the keyboard must never take the focus from the user's editor.
         if (IsIconic(call.window)) showKeepingForeground(call.window, SW_SHOWNOACTIVATE);
         call.show(SW_SHOWNA);
     }},
    {"hide",
     [](WindowControl&, Call& call) {
         ShowWindow(call.window, SW_HIDE);
         call.succeed();
     }},

    // Looks.
    {"setBackgroundColor",
     [](WindowControl& control, Call& call) {
         const std::optional<std::int64_t> color = integerArgument(call.arguments(), "color");
         if (!color || *color < 0 || *color > 0xFFFFFFFFLL) return call.badArguments("{\"color\": 0xAARRGGBB}");
         control._background.set(call.window, static_cast<std::uint32_t>(*color));
         call.succeed();
     }},
    {"setSkipTaskbar",
     [](WindowControl&, Call& call) {
         const std::optional<bool> value = call.flag();
         if (!value) return;
         // The window is a tool window by design, so it never has a task-bar button: skipping
         // is already true, and "don't skip" keeps the tool window as it is.
         const LONG_PTR exStyle = GetWindowLongPtrW(call.window, GWL_EXSTYLE);
         if (*value && !(exStyle & WS_EX_TOOLWINDOW)) {
             SetWindowLongPtrW(call.window, GWL_EXSTYLE, exStyle | WS_EX_TOOLWINDOW);
         }
         call.succeed();
     }},
    {"setTitle",
     [](WindowControl&, Call& call) {
         const std::optional<std::string> title = stringArgument(call.arguments(), "title");
         if (!title) return call.badArguments("{\"title\": string}");
         const std::optional<std::wstring> wide = win32::tryWideFromUtf8(*title);
         if (!wide) return call.badArguments("a title in valid UTF-8");
         if (!SetWindowTextW(call.window, wide->c_str())) return call.fail(win32::lastErrorText("SetWindowTextW"));
         call.succeed();
     }},

    // Size and position.
    {"setMinimumSize",
     [](WindowControl& control, Call& call) {
         if (const std::optional<LogicalSize> size = call.size()) {
             call.run([&](std::string& error) {
                 return control._bounds.setLimit(call.window, Limit::minimum, *size, error);
             });
         }
     }},
    {"setMaximumSize",
     [](WindowControl& control, Call& call) {
         if (const std::optional<LogicalSize> size = call.size()) {
             call.run([&](std::string& error) {
                 return control._bounds.setLimit(call.window, Limit::maximum, *size, error);
             });
         }
     }},
    {"setSize",
     [](WindowControl& control, Call& call) {
         if (const std::optional<LogicalSize> size = call.size()) {
             call.run([&](std::string& error) { return control._bounds.resize(call.window, *size, error); });
         }
     }},
    {"getSize", [](WindowControl& control, Call& call) { call.answerWithBounds(control._bounds, sizeValue); }},
    {"setPosition",
     [](WindowControl& control, Call& call) {
         const std::optional<LogicalPoint> point = pointArgument(call.arguments());
         if (!point) return call.badArguments("{\"x\": double, \"y\": double}");
         call.run([&](std::string& error) { return control._bounds.moveTo(call.window, *point, error); });
     }},
    {"getPosition", [](WindowControl& control, Call& call) { call.answerWithBounds(control._bounds, positionValue); }},
    {"setAlwaysOnTop",
     [](WindowControl&, Call& call) {
         const std::optional<bool> value = call.flag();
         if (!value) return;
         if (!SetWindowPos(call.window, *value ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                           SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE)) {
             return call.fail(win32::lastErrorText("SetWindowPos"));
         }
         call.succeed();
     }},

    // The title bar's drag and close button.
    {"startDragging",
     [](WindowControl& control, Call& call) {
         call.run([&](std::string& error) { return control._drag.start(call.window, error); });
     }},
    {"close",
     [](WindowControl&, Call& call) {
         if (!PostMessageW(call.window, WM_CLOSE, 0, 0)) return call.fail(win32::lastErrorText("PostMessageW"));
         call.succeed();
     }},
};

void WindowControl::handle(const codec::MethodCall& call, messenger::MethodResult& result) {
    const Method* const end = std::end(methods);
    const Method* method =
        std::find_if(std::begin(methods), end, [&](const Method& m) { return m.name == call.method; });
    if (method == end) {
        result.notImplemented();
        return;
    }
    HWND window = _registrar.topLevelWindow();
    if (method->window == Method::Window::required && (!window || !IsWindow(window))) {
        result.error("failed", "there is no top-level window");
        return;
    }
    Call answering(window, call, result);
    method->answer(*this, answering);
}

std::optional<LRESULT> WindowControl::topLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_NCCALCSIZE:
    case WM_NCHITTEST:
        return _frame.message(window, message, wparam, lparam);
    case WM_GETMINMAXINFO:
        _bounds.trackingSizes(window, *reinterpret_cast<MINMAXINFO*>(lparam));
        return 0;
    case WM_ERASEBKGND:
        return _background.erase(window, reinterpret_cast<HDC>(wparam));
    case WM_NCDESTROY:
        _drag.end();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

}  // namespace plugins
