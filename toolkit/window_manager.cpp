#include "toolkit/window_manager.h"

#include <cmath>

#include "toolkit/centred_position.h"
#include "toolkit/platform_errors.h"
#include "toolkit/screen_info.h"

namespace toolkit {

namespace {

using codec::EncodableMap;
using codec::EncodableValue;

[[noreturn]] void malformed(const std::string& method, const EncodableValue& value) {
    throw PlatformError("bad-reply", "window_control: unexpected reply to " + method, value);
}

double number(const std::string& method, const EncodableValue& map, const char* key) {
    const EncodableValue* v = map.is<EncodableMap>() ? map.find(key) : nullptr;
    if (v) {
        if (const double* d = v->get<double>(); d && std::isfinite(*d)) return *d;
        if (const std::int32_t* i = v->get<std::int32_t>()) return *i;
        if (const std::int64_t* l = v->get<std::int64_t>()) return static_cast<double>(*l);
    }
    malformed(method, map);
}

EncodableValue sizeArguments(Size size) { return methodArguments({{"width", size.width}, {"height", size.height}}); }

}  // namespace

WindowManager::WindowManager() : _channel(channelName) {}

WindowManager& WindowManager::instance() {
    static WindowManager manager;
    return manager;
}

Task<void> WindowManager::callVoid(std::string method, EncodableValue arguments) const {
    co_await _channel.invokeMethod(std::move(method), std::move(arguments));
}

Task<bool> WindowManager::callBool(std::string method) const {
    const EncodableValue reply = co_await _channel.invokeMethod(method);
    if (const bool* b = reply.get<bool>()) co_return *b;
    malformed(method, reply);
}

Task<void> WindowManager::initialize() const { return callVoid("initialize"); }
Task<void> WindowManager::waitUntilReadyToShow() const { return callVoid("waitUntilReadyToShow"); }

Task<void> WindowManager::waitUntilReadyToShow(WindowOptions options) const {
    CallSequence calls;
    waitUntilReadyToShow(calls, std::move(options));
    co_await calls.run();
}

Task<void> WindowManager::setTitleBarStyle(TitleBarStyle style, bool windowButtonVisibility) const {
    return callVoid("setTitleBarStyle",
                    methodArguments({{"style", style == TitleBarStyle::hidden ? "hidden" : "normal"},
                                     {"windowButtonVisibility", windowButtonVisibility}}));
}
Task<bool> WindowManager::isFullScreen() const { return callBool("isFullScreen"); }
Task<bool> WindowManager::isMaximized() const { return callBool("isMaximized"); }
Task<bool> WindowManager::isMinimized() const { return callBool("isMinimized"); }
Task<bool> WindowManager::isVisible() const { return callBool("isVisible"); }
Task<bool> WindowManager::isResizable() const { return callBool("isResizable"); }
Task<bool> WindowManager::isAlwaysOnTop() const { return callBool("isAlwaysOnTop"); }
Task<void> WindowManager::setFullScreen(bool value) const {
    return callVoid("setFullScreen", methodArguments({{"value", value}}));
}
Task<void> WindowManager::maximize() const { return callVoid("maximize"); }
Task<void> WindowManager::unmaximize() const { return callVoid("unmaximize"); }
Task<void> WindowManager::minimize() const { return callVoid("minimize"); }
Task<void> WindowManager::restore() const { return callVoid("restore"); }
Task<void> WindowManager::show(bool inactive) const {
    return callVoid("show", methodArguments({{"inactive", inactive}}));
}
Task<void> WindowManager::hide() const { return callVoid("hide"); }
Task<void> WindowManager::setBackgroundColor(Color color) const {
    return callVoid("setBackgroundColor", methodArguments({{"color", static_cast<std::int64_t>(color.argb)}}));
}
Task<void> WindowManager::setSkipTaskbar(bool value) const {
    return callVoid("setSkipTaskbar", methodArguments({{"value", value}}));
}
Task<void> WindowManager::setTitle(std::string title) const {
    return callVoid("setTitle", methodArguments({{"title", std::move(title)}}));
}
Task<void> WindowManager::setResizable(bool value) const {
    return callVoid("setResizable", methodArguments({{"value", value}}));
}
Task<void> WindowManager::setMinimumSize(Size size) const { return callVoid("setMinimumSize", sizeArguments(size)); }
Task<void> WindowManager::setMaximumSize(Size size) const { return callVoid("setMaximumSize", sizeArguments(size)); }
Task<void> WindowManager::setSize(Size size) const { return callVoid("setSize", sizeArguments(size)); }

Task<Size> WindowManager::getSize() const {
    const EncodableValue reply = co_await _channel.invokeMethod("getSize");
    co_return Size{number("getSize", reply, "width"), number("getSize", reply, "height")};
}

Task<void> WindowManager::setPosition(Offset position) const {
    return callVoid("setPosition", methodArguments({{"x", position.x}, {"y", position.y}}));
}

Task<Offset> WindowManager::getPosition() const {
    const EncodableValue reply = co_await _channel.invokeMethod("getPosition");
    co_return Offset{number("getPosition", reply, "x"), number("getPosition", reply, "y")};
}

Task<void> WindowManager::setAlwaysOnTop(bool value) const {
    return callVoid("setAlwaysOnTop", methodArguments({{"value", value}}));
}
Task<void> WindowManager::startDragging() const { return callVoid("startDragging"); }
Task<void> WindowManager::close() const { return callVoid("close"); }

Task<void> WindowManager::centre() const {
    CallSequence calls;
    centre(calls);
    co_await calls.run();
}

// ---- in a sequence ----

CallSequence::Index WindowManager::add(CallSequence& calls, std::string method, EncodableValue arguments,
                                       CallSequence::Check check) const {
    return calls.call(_channel, std::move(method), std::move(arguments), check);
}

void WindowManager::initialize(CallSequence& calls) const { add(calls, "initialize"); }

void WindowManager::waitUntilReadyToShow(CallSequence& calls, WindowOptions options) const {
    add(calls, "waitUntilReadyToShow");
    if (options.titleBarStyle) {
        add(calls, "setTitleBarStyle",
            methodArguments({{"style", *options.titleBarStyle == TitleBarStyle::hidden ? "hidden" : "normal"},
                             {"windowButtonVisibility", options.windowButtonVisibility}}));
    }
    // Each state is left only when the window is in it; the host reads the answer.
    const auto fullScreen = add(calls, "isFullScreen", {}, &checkBool);
    calls.when(fullScreen, [&] { add(calls, "setFullScreen", methodArguments({{"value", false}})); });
    const auto maximized = add(calls, "isMaximized", {}, &checkBool);
    calls.when(maximized, [&] { add(calls, "unmaximize"); });
    const auto minimized = isMinimized(calls);
    calls.when(minimized, [&] { restore(calls); });
    if (options.size) setSize(calls, *options.size);
    if (options.center) centre(calls);
    if (options.backgroundColor) {
        add(calls, "setBackgroundColor",
            methodArguments({{"color", static_cast<std::int64_t>(options.backgroundColor->argb)}}));
    }
    if (options.skipTaskbar) add(calls, "setSkipTaskbar", methodArguments({{"value", *options.skipTaskbar}}));
    if (options.title) add(calls, "setTitle", methodArguments({{"title", std::move(*options.title)}}));
}

CallSequence::Index WindowManager::isMinimized(CallSequence& calls) const {
    return add(calls, "isMinimized", {}, &checkBool);
}
void WindowManager::restore(CallSequence& calls) const { add(calls, "restore"); }
void WindowManager::show(CallSequence& calls, bool inactive) const {
    add(calls, "show", methodArguments({{"inactive", inactive}}));
}
void WindowManager::setResizable(CallSequence& calls, bool value) const {
    add(calls, "setResizable", methodArguments({{"value", value}}));
}
void WindowManager::setMinimumSize(CallSequence& calls, Size size) const {
    add(calls, "setMinimumSize", sizeArguments(size));
}
void WindowManager::setMaximumSize(CallSequence& calls, Size size) const {
    add(calls, "setMaximumSize", sizeArguments(size));
}
void WindowManager::setSize(CallSequence& calls, Size size) const { add(calls, "setSize", sizeArguments(size)); }
void WindowManager::setAlwaysOnTop(CallSequence& calls, bool value) const {
    add(calls, "setAlwaysOnTop", methodArguments({{"value", value}}));
}

void WindowManager::centre(CallSequence& calls) const {
    const auto size = add(calls, "getSize", {}, [](const std::string& method, const EncodableValue& reply) {
        (void)number(method, reply, "width");
        (void)number(method, reply, "height");
    });
    const ScreenInfo& screens = ScreenInfo::instance();
    const auto displays = screens.getAllDisplays(calls);
    const auto primary = screens.getPrimaryDisplay(calls);
    const auto pointer = screens.getCursorScreenPoint(calls);
    // Where the window goes is worked out here, from the answers: a round of its own.
    calls.then([this, size, displays, primary, pointer](CallSequence& next) {
        const EncodableValue& reply = next.result(size);
        const Size window{number("getSize", reply, "width"), number("getSize", reply, "height")};
        const Offset position = centredPosition(ScreenInfo::decodeDisplays(next.result(displays)),
                                                ScreenInfo::decodeDisplay(next.result(primary)),
                                                ScreenInfo::decodePoint(next.result(pointer)), window);
        add(next, "setPosition", methodArguments({{"x", position.x}, {"y", position.y}}));
    });
}

}  // namespace toolkit
