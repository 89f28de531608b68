/*
 * Turns one channel call into at most one change or reading of a WindowPlatform, and into one
 * reply. The call's name picks a row of the table; unknown names and calls that lack their window
 * are answered before the row runs. A row then checks its arguments through CallReply or the
 * argument readers, asks the platform, and hands the outcome back as the reply. The platform hears
 * callAnswered after every row that ran, whether it succeeded or not.
 */
#include "window_control_methods.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "call_reply.h"
#include "common/utf8.h"
#include "method_arguments.h"

namespace plugins {

using common::LogicalPoint;
using common::LogicalSize;

namespace {

using Call = CallReply;

// The keys are those the size setters read, so an answered size can be sent back unchanged.
codec::EncodableValue sizeValue(const LogicalSize& size) {
    return codec::EncodableValue(codec::EncodableMap{{"width", size.width}, {"height", size.height}});
}

codec::EncodableValue positionValue(const LogicalPoint& point) {
    return codec::EncodableValue(codec::EncodableMap{{"x", point.x}, {"y", point.y}});
}

// Succeeds with a reading of the window, as `encode` puts it.
template <class T>
void answerWithReading(Call& call, const WindowPlatform::Reading<T>& reading,
                       codec::EncodableValue (*encode)(const T&)) {
    // A Reading holds a value or an error text, so it is dereferenced only on this branch.
    if (reading) {
        call.succeed(encode(*reading));
    } else {
        call.fail(reading.error());
    }
}

// A setter of one flag, {"value": bool}.
template <WindowPlatform::Step (WindowPlatform::*set)(bool)>
void setFlag(WindowPlatform& window, Call& call) {
    // This tests whether a bool was given, not which: {"value": false} still reaches the setter.
    // When none was given, call.flag() has already replied, and a second reply here would be one
    // too many.
    if (const std::optional<bool> value = call.flag()) call.finish((window.*set)(*value));
}

using State = WindowPlatform::State;

// The state is a template argument so that each instance is a plain function the table can point
// to.
template <State state>
void isIn(WindowPlatform& window, Call& call) {
    call.succeed(window.isIn(state));
}

template <State state>
void setState(WindowPlatform& window, Call& call) {
    if (const std::optional<bool> value = call.flag()) call.finish(window.setState(state, *value));
}

// For names that carry the direction themselves; arguments are not looked at. "restore" is
// enter<minimized, false>, so it asks only to leave the minimized state.
template <State state, bool on>
void enter(WindowPlatform& window, Call& call) {
    call.finish(window.setState(state, on));
}

// Nothing here compares the two limits with each other; each is passed on as it came.
template <SizeLimit limit>
void setSizeLimit(WindowPlatform& window, Call& call) {
    if (const std::optional<LogicalSize> size = call.size()) call.finish(window.setSizeLimit(limit, *size));
}

struct Method {
    // A row that says nothing requires the window, so a new method is guarded by default.
    enum class Window { required, notNeeded };
    std::string_view name;
    // A plain function pointer: a lambda in the table cannot capture. It must reply on every path,
    // because nothing replies after it.
    void (*answer)(WindowPlatform& window, Call& call);
    // Only "initialize" is answered before the host has a window.
    Window window = Window::required;
};

// Searched from the top, so a second row with the same name would never be reached.
const Method methods[] = {
    {"initialize", [](WindowPlatform&, Call& call) { call.succeed(); }, Method::Window::notNeeded},
    {"waitUntilReadyToShow", [](WindowPlatform&, Call& call) { call.succeed(); }},

    // The frame and the window's state.
    {"setTitleBarStyle",
     [](WindowPlatform& window, Call& call) {
         const std::optional<std::string> style = stringArgument(call.arguments(), "style");
         if (!style || (*style != "hidden" && *style != "normal")) {
             return call.badArguments("{\"style\": \"hidden\" | \"normal\"}");
         }
         // The window buttons are drawn by the interface either way; the flag is accepted as is.
         call.finish(window.setTitleBarHidden(*style == "hidden"));
     }},
    {"setResizable", setFlag<&WindowPlatform::setResizable>},
    {"isResizable", [](WindowPlatform& window, Call& call) { call.succeed(window.isResizable()); }},
    {"setFullScreen", setState<State::fullScreen>},
    {"isFullScreen", isIn<State::fullScreen>},
    {"isMaximized", isIn<State::maximized>},
    {"isMinimized", isIn<State::minimized>},
    {"isVisible", isIn<State::visible>},
    {"isAlwaysOnTop", [](WindowPlatform& window, Call& call) { call.succeed(window.isAlwaysOnTop()); }},

    // Showing and hiding, none of which takes the focus.
    {"maximize", enter<State::maximized, true>},
    {"unmaximize", enter<State::maximized, false>},
    {"minimize", enter<State::minimized, true>},
    {"restore", enter<State::minimized, false>},
    {"show",
     [](WindowPlatform& window, Call& call) {
         // Active or not, the keyboard must never take the focus from the user's editor.
         if (!boolArgument(call.arguments(), "inactive")) return call.badArguments("{\"inactive\": bool}");
         // Comes after the argument check, so a malformed show is refused even while the window is
         // still waiting for its first frame.
         if (window.showsWithFirstFrame()) return call.succeed();
         call.finish(window.setState(State::visible, true));
     }},
    {"hide", enter<State::visible, false>},

    // Looks.
    {"setBackgroundColor",
     [](WindowPlatform& window, Call& call) {
         const std::optional<std::int64_t> color = integerArgument(call.arguments(), "color");
         // Checked before the cast, which would wrap: 0x100000000 would turn into 0 and -1 into
         // 0xFFFFFFFF.
         if (!color || *color < 0 || *color > 0xFFFFFFFFLL) return call.badArguments("{\"color\": 0xAARRGGBB}");
         window.setBackground(static_cast<std::uint32_t>(*color));
         call.succeed();
     }},
    {"setSkipTaskbar",
     [](WindowPlatform& window, Call& call) {
         // setFlag does not fit here, since this setter returns no Step to finish with.
         if (const std::optional<bool> value = call.flag()) {
             window.setSkipTaskbar(*value);
             call.succeed();
         }
     }},
    {"setTitle",
     [](WindowPlatform& window, Call& call) {
         const std::optional<std::string> title = stringArgument(call.arguments(), "title");
         if (!title) return call.badArguments("{\"title\": string}");
         if (!common::isValidUtf8(*title)) return call.badArguments("a title in valid UTF-8");
         call.finish(window.setTitle(*title));
     }},

    // Size and position.
    {"setMinimumSize", setSizeLimit<SizeLimit::minimum>},
    {"setMaximumSize", setSizeLimit<SizeLimit::maximum>},
    {"setSize",
     [](WindowPlatform& window, Call& call) {
         if (const std::optional<LogicalSize> size = call.size()) call.finish(window.resize(*size));
     }},
    {"getSize", [](WindowPlatform& window, Call& call) { answerWithReading(call, window.size(), sizeValue); }},
    {"setPosition",
     [](WindowPlatform& window, Call& call) {
         const std::optional<LogicalPoint> point = pointArgument(call.arguments());
         if (!point) return call.badArguments("{\"x\": double, \"y\": double}");
         call.finish(window.moveTo(*point));
     }},
    {"getPosition",
     [](WindowPlatform& window, Call& call) { answerWithReading(call, window.position(), positionValue); }},
    {"setAlwaysOnTop", setFlag<&WindowPlatform::setAlwaysOnTop>},

    // The title bar's drag and close button.
    {"startDragging", [](WindowPlatform& window, Call& call) { call.finish(window.startDragging()); }},
    {"close", [](WindowPlatform& window, Call& call) { call.finish(window.close()); }},
};

}  // namespace

void answerWindowControlCall(WindowPlatform& window, const codec::MethodCall& call, messenger::MethodResult& result) {
    const Method* const end = std::end(methods);
    const Method* method =
        std::find_if(std::begin(methods), end, [&](const Method& m) { return m.name == call.method; });
    // Tested before the window, so an unknown name is not implemented even when there is no
    // window.
    if (method == end) {
        result.notImplemented();
        return;
    }
    if (method->window == Method::Window::required && !window.hasWindow()) {
        result.error("failed", "there is no top-level window");
        return;
    }
    Call answering(call, result);
    method->answer(window, answering);
    // Also runs after refused arguments or a failed step, but not after the two early returns
    // above.
    window.callAnswered();
}

void installWindowControlChannel(messenger::Messenger& messenger, std::shared_ptr<WindowPlatform> window) {
    messenger::MethodChannel(messenger, "window_control")
        .setMethodCallHandler([window](const codec::MethodCall& call, std::unique_ptr<messenger::MethodResult> result) {
            // The result is destroyed when this lambda returns, so a row has to answer before it
            // returns and cannot keep the result for later.
            answerWindowControlCall(*window, call, *result);
        });
}

}  // namespace plugins
