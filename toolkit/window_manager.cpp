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
    co_await waitUntilReadyToShow();
    if (options.titleBarStyle) co_await setTitleBarStyle(*options.titleBarStyle, options.windowButtonVisibility);
    // Each answer is kept in a local first: GCC 12 mis-compiles a co_await inside an if condition.
    const bool fullScreen = co_await isFullScreen();
    if (fullScreen) co_await setFullScreen(false);
    const bool maximized = co_await isMaximized();
    if (maximized) co_await unmaximize();
    const bool minimized = co_await isMinimized();
    if (minimized) co_await restore();
    if (options.size) co_await setSize(*options.size);
    if (options.center) co_await centre();
    if (options.backgroundColor) co_await setBackgroundColor(*options.backgroundColor);
    if (options.skipTaskbar) co_await setSkipTaskbar(*options.skipTaskbar);
    if (options.title) co_await setTitle(*options.title);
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
    const Size size = co_await getSize();
    const ScreenInfo& screens = ScreenInfo::instance();
    const std::vector<Display> displays = co_await screens.getAllDisplays();
    const Display primary = co_await screens.getPrimaryDisplay();
    const Offset pointer = co_await screens.getCursorScreenPoint();
    co_await setPosition(centredPosition(displays, primary, pointer, size));
}

}  // namespace toolkit
