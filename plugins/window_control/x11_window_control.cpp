#include "x11_window_control.h"

#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "call_reply.h"
#include "method_arguments.h"
#include "screen_info/x11_monitor_list.h"
#include "common/dpi_scale.h"
#include "common/utf8.h"
#include "x11/x11_connection.h"
#include "x11_window_position.h"

namespace plugins {
namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr std::uint32_t motifDecorationsFlag = 2;
constexpr std::int32_t largestSize = 32767;  // X11's own limit of a window's side

constexpr std::uint32_t iconicState = 3;  // WM_STATE's and WM_CHANGE_STATE's IconicState

}  // namespace

// One call being answered: its arguments and its reply.
class X11WindowControl::Call : public CallReply {
public:
    using CallReply::CallReply;
};

struct X11WindowControl::Method {
    std::string_view name;
    void (*answer)(X11WindowControl& control, Call& call);
};

namespace {

constexpr char stateAbove[] = "_NET_WM_STATE_ABOVE";
constexpr char stateFullScreen[] = "_NET_WM_STATE_FULLSCREEN";
constexpr char stateMaximizedVertically[] = "_NET_WM_STATE_MAXIMIZED_VERT";
constexpr char stateMaximizedHorizontally[] = "_NET_WM_STATE_MAXIMIZED_HORZ";
constexpr char stateSkipTaskbar[] = "_NET_WM_STATE_SKIP_TASKBAR";

}  // namespace

const X11WindowControl::Method X11WindowControl::methods[] = {
    {"initialize", [](X11WindowControl&, Call& call) { call.succeed(); }},
    {"waitUntilReadyToShow", [](X11WindowControl&, Call& call) { call.succeed(); }},

    // The frame and the window's state.
    {"setTitleBarStyle",
     [](X11WindowControl& control, Call& call) {
         const std::optional<std::string> style = stringArgument(call.arguments(), "style");
         if (!style || (*style != "hidden" && *style != "normal")) {
             return call.badArguments("{\"style\": \"hidden\" | \"normal\"}");
         }
         control.setTitleBarHidden(*style == "hidden");
         call.succeed();
     }},
    {"setResizable",
     [](X11WindowControl& control, Call& call) {
         if (const std::optional<bool> value = call.flag()) {
             control._resizable = *value;
             control.writeSizeHints();
             call.succeed();
         }
     }},
    {"isResizable", [](X11WindowControl& control, Call& call) { call.succeed(control._resizable); }},
    {"setFullScreen",
     [](X11WindowControl& control, Call& call) {
         const std::optional<bool> value = call.flag();
         if (!value) return;
         if (*value && !control._state.windowManagerSupports(stateFullScreen)) {
             return call.fail("no running window manager offers full screen");
         }
         control._state.set(*value, stateFullScreen);
         call.succeed();
     }},
    {"isFullScreen", [](X11WindowControl& control, Call& call) { call.succeed(control._state.has(stateFullScreen)); }},
    {"isMaximized",
     [](X11WindowControl& control, Call& call) {
         call.succeed(control._state.has(stateMaximizedVertically) && control._state.has(stateMaximizedHorizontally));
     }},
    {"isMinimized",
     [](X11WindowControl& control, Call& call) {
         x11::Connection& connection = control._registrar.connection();
         xcb_connection_t* c = connection.get();
         const xcb_atom_t wmState = connection.atom("WM_STATE");
         xcb_get_property_reply_t* reply = xcb_get_property_reply(
             c, xcb_get_property(c, 0, control._registrar.topLevelWindow(), wmState, wmState, 0, 2), nullptr);
         bool iconic = false;
         if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
             iconic = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply)) == iconicState;
         }
         std::free(reply);
         call.succeed(iconic);
     }},
    {"isVisible", [](X11WindowControl& control, Call& call) { call.succeed(control._state.mapped()); }},
    {"isAlwaysOnTop", [](X11WindowControl& control, Call& call) { call.succeed(control._state.has(stateAbove)); }},

    // Showing and hiding, none of which gives the focus.
    {"maximize",
     [](X11WindowControl& control, Call& call) {
         if (!control._state.windowManagerSupports(stateMaximizedVertically)) {
             return call.fail("no running window manager can maximise");
         }
         control._state.set(true, stateMaximizedVertically, stateMaximizedHorizontally);
         call.succeed();
     }},
    {"unmaximize",
     [](X11WindowControl& control, Call& call) {
         control._state.set(false, stateMaximizedVertically, stateMaximizedHorizontally);
         call.succeed();
     }},
    {"minimize",
     [](X11WindowControl& control, Call& call) {
         if (!control._state.windowManagerRuns()) return call.fail("no running window manager can minimise");
         x11::Connection& connection = control._registrar.connection();
         xcb_client_message_event_t message{};
         message.response_type = XCB_CLIENT_MESSAGE;
         message.format = 32;
         message.window = control._registrar.topLevelWindow();
         message.type = connection.atom("WM_CHANGE_STATE");
         message.data.data32[0] = iconicState;
         xcb_send_event(connection.get(), 0, connection.root(),
                        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                        reinterpret_cast<const char*>(&message));
         call.succeed();
     }},
    {"restore",
     [](X11WindowControl& control, Call& call) {
         // A minimised window comes back by being mapped again (ICCCM 4.1.4).
         xcb_map_window(control._registrar.connection().get(), control._registrar.topLevelWindow());
         call.succeed();
     }},
    {"show",
     [](X11WindowControl& control, Call& call) {
         if (!boolArgument(call.arguments(), "inactive")) return call.badArguments("{\"inactive\": bool}");
         // Active or not: the window refuses the focus in its WM_HINTS, so mapping is all.
         xcb_map_window(control._registrar.connection().get(), control._registrar.topLevelWindow());
         call.succeed();
     }},
    {"hide",
     [](X11WindowControl& control, Call& call) {
         xcb_unmap_window(control._registrar.connection().get(), control._registrar.topLevelWindow());
         call.succeed();
     }},

    // Looks.
    {"setBackgroundColor",
     [](X11WindowControl& control, Call& call) {
         const std::optional<std::int64_t> color = integerArgument(call.arguments(), "color");
         if (!color || *color < 0 || *color > 0xFFFFFFFFLL) return call.badArguments("{\"color\": 0xAARRGGBB}");
         control.setBackground(static_cast<std::uint32_t>(*color));
         call.succeed();
     }},
    {"setSkipTaskbar",
     [](X11WindowControl& control, Call& call) {
         if (const std::optional<bool> value = call.flag()) {
             control._state.set(*value, stateSkipTaskbar);
             call.succeed();
         }
     }},
    {"setTitle",
     [](X11WindowControl& control, Call& call) {
         const std::optional<std::string> title = stringArgument(call.arguments(), "title");
         if (!title) return call.badArguments("{\"title\": string}");
         if (!control.setTitle(*title)) return call.badArguments("a title in valid UTF-8");
         call.succeed();
     }},

    // Size and position.
    {"setMinimumSize",
     [](X11WindowControl& control, Call& call) {
         if (const std::optional<LogicalSize> size = call.size()) {
             control.setLimit(Limit::minimum, *size);
             call.succeed();
         }
     }},
    {"setMaximumSize",
     [](X11WindowControl& control, Call& call) {
         if (const std::optional<LogicalSize> size = call.size()) {
             control.setLimit(Limit::maximum, *size);
             call.succeed();
         }
     }},
    {"setSize",
     [](X11WindowControl& control, Call& call) {
         if (const std::optional<LogicalSize> size = call.size()) {
             control.resize(*size);
             call.succeed();
         }
     }},
    {"getSize",
     [](X11WindowControl& control, Call& call) {
         const PhysicalSize size = control.currentSize();
         const double scale = control._registrar.pixelRatio();
         call.succeed(codec::EncodableValue(codec::EncodableMap{{"width", dpi::toLogicalPixels(size.width, scale)},
                                                                {"height", dpi::toLogicalPixels(size.height, scale)}}));
     }},
    {"setPosition",
     [](X11WindowControl& control, Call& call) {
         const std::optional<LogicalPoint> point = pointArgument(call.arguments());
         if (!point) return call.badArguments("{\"x\": double, \"y\": double}");
         control.moveTo(*point);
         call.succeed();
     }},
    {"getPosition",
     [](X11WindowControl& control, Call& call) {
         const std::optional<WindowOrigin> origin =
             windowOrigin(control._registrar.connection(), control._registrar.topLevelWindow());
         if (!origin) return call.fail("the X server did not say where the window is");
         const double scale = control._registrar.pixelRatio();
         call.succeed(codec::EncodableValue(codec::EncodableMap{{"x", dpi::toLogicalPixels(origin->x, scale)},
                                                                {"y", dpi::toLogicalPixels(origin->y, scale)}}));
     }},
    {"setAlwaysOnTop",
     [](X11WindowControl& control, Call& call) {
         if (const std::optional<bool> value = call.flag()) {
             control._state.set(*value, stateAbove);
             if (*value && !control._state.windowManagerRuns()) {
                 // Nobody keeps the stacking order: raise it ourselves, once.
                 const std::uint32_t above = XCB_STACK_MODE_ABOVE;
                 xcb_configure_window(control._registrar.connection().get(), control._registrar.topLevelWindow(),
                                      XCB_CONFIG_WINDOW_STACK_MODE, &above);
             }
             call.succeed();
         }
     }},

    // The title bar's drag and close button.
    {"startDragging",
     [](X11WindowControl& control, Call& call) {
         std::string error;
         if (!control._drag.start(error)) return call.fail(error);
         call.succeed();
     }},
    {"close",
     [](X11WindowControl& control, Call& call) {
         control.requestClose();
         call.succeed();
     }},
};

X11WindowControl::X11WindowControl(x11::PluginRegistrar& registrar)
    : _registrar(registrar), _state(registrar.connection(), registrar.topLevelWindow()), _drag(registrar) {}

void X11WindowControl::handle(const codec::MethodCall& call, messenger::MethodResult& result) {
    const Method* const end = std::end(methods);
    const Method* method =
        std::find_if(std::begin(methods), end, [&](const Method& m) { return m.name == call.method; });
    if (method == end) {
        result.notImplemented();
        return;
    }
    Call answering(call, result);
    method->answer(*this, answering);
    _registrar.connection().flush();
}

PhysicalSize X11WindowControl::currentSize() const {
    if (_requestedSize) return *_requestedSize;
    const std::optional<WindowGeometry> geometry = windowGeometry(_registrar.connection(), _registrar.topLevelWindow());
    return geometry ? PhysicalSize{geometry->width, geometry->height} : PhysicalSize{};
}

void X11WindowControl::setLimit(Limit limit, const LogicalSize& size) {
    (limit == Limit::minimum ? _limits.minimum : _limits.maximum) = size;
    const PhysicalSize current = currentSize();
    const PhysicalSize clamped = clampSize(current, _limits, _registrar.pixelRatio());
    if (clamped == current) {
        writeSizeHints();
    } else {
        resizeTo(clamped);
    }
}

void X11WindowControl::resize(const LogicalSize& size) {
    const double scale = _registrar.pixelRatio();
    resizeTo(clampSize(toPhysical(size, scale), _limits, scale));
}

void X11WindowControl::resizeTo(PhysicalSize size) {
    x11::Connection& connection = _registrar.connection();
    const xcb_window_t window = _registrar.topLevelWindow();
    const std::optional<WindowGeometry> geometry = windowGeometry(connection, window);
    if (!geometry) return;
    const PhysicalRect current{geometry->x, geometry->y, geometry->x + currentSize().width,
                               geometry->y + currentSize().height};
    std::vector<PhysicalRect> workAreas;
    for (const MonitorDescription& monitor : x11Monitors(connection, dpi::defaultDpi)) {
        workAreas.push_back(monitor.work);
    }
    const PhysicalRect start = _positionBeforeFit.startOf(current);
    const PhysicalRect placed = fitIntoWorkArea(start, size, workAreas);
    _positionBeforeFit.resized(start, placed);
    _requestedSize = PhysicalSize{static_cast<int>(placed.width()), static_cast<int>(placed.height())};
    // The hints first: a window manager refuses a size outside them.
    writeSizeHints();
    const std::uint32_t values[] = {static_cast<std::uint32_t>(placed.left), static_cast<std::uint32_t>(placed.top),
                                    static_cast<std::uint32_t>(placed.width()),
                                    static_cast<std::uint32_t>(placed.height())};
    if (placed.left == current.left && placed.top == current.top) {
        xcb_configure_window(connection.get(), window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values + 2);
    } else {
        xcb_configure_window(connection.get(), window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values);
    }
}

void X11WindowControl::moveTo(const LogicalPoint& position) {
    const double scale = _registrar.pixelRatio();
    _positionBeforeFit.forget();
    const std::int32_t values[] = {dpi::toPhysicalPixels(position.x, scale), dpi::toPhysicalPixels(position.y, scale)};
    xcb_configure_window(_registrar.connection().get(), _registrar.topLevelWindow(),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    writeSizeHints();  // the position hint follows, for a window manager that maps it later
}

void X11WindowControl::writeSizeHints() {
    const double scale = _registrar.pixelRatio();
    xcb_size_hints_t hints{};
    const std::optional<WindowOrigin> origin = windowOrigin(_registrar.connection(), _registrar.topLevelWindow());
    // Placed by us (the interface centres it), so the window manager keeps the position.
    xcb_icccm_size_hints_set_position(&hints, 1, origin ? origin->x : 0, origin ? origin->y : 0);
    if (!_resizable) {
        const PhysicalSize size = currentSize();
        xcb_icccm_size_hints_set_min_size(&hints, size.width, size.height);
        xcb_icccm_size_hints_set_max_size(&hints, size.width, size.height);
    } else {
        const PhysicalSize minimum = _limits.minimum ? toPhysical(*_limits.minimum, scale) : PhysicalSize{1, 1};
        const PhysicalSize maximum =
            _limits.maximum ? toPhysical(*_limits.maximum, scale) : PhysicalSize{largestSize, largestSize};
        xcb_icccm_size_hints_set_min_size(&hints, std::max(1, minimum.width), std::max(1, minimum.height));
        xcb_icccm_size_hints_set_max_size(&hints, std::max(minimum.width, maximum.width),
                                          std::max(minimum.height, maximum.height));
    }
    xcb_icccm_set_wm_normal_hints(_registrar.connection().get(), _registrar.topLevelWindow(), &hints);
}

void X11WindowControl::setTitleBarHidden(bool hidden) {
    x11::Connection& connection = _registrar.connection();
    const xcb_atom_t motif = connection.atom("_MOTIF_WM_HINTS");
    if (hidden) {
        const std::uint32_t hints[5] = {motifDecorationsFlag, 0, 0, 0, 0};
        xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, _registrar.topLevelWindow(), motif, motif, 32, 5,
                            hints);
    } else {
        xcb_delete_property(connection.get(), _registrar.topLevelWindow(), motif);
    }
}

bool X11WindowControl::setTitle(const std::string& title) {
    if (!common::isValidUtf8(title)) return false;
    x11::Connection& connection = _registrar.connection();
    const xcb_window_t window = _registrar.topLevelWindow();
    const auto length = static_cast<std::uint32_t>(title.size());
    xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, window, connection.atom("_NET_WM_NAME"),
                        connection.atom("UTF8_STRING"), 8, length, title.data());
    // The old property is Latin-1 by definition; a UTF-8 title read as that would be garbled,
    // so it carries the title only where both readings agree.
    const bool ascii = std::all_of(title.begin(), title.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    const std::string plain = ascii ? title : std::string("Dorvanex");
    xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(plain.size()), plain.data());
    return true;
}

void X11WindowControl::setBackground(std::uint32_t argb) {
    // A transparent background is no background: the view covers the window.
    const bool opaque = (argb >> 24) != 0;
    const std::uint32_t value = opaque ? (argb & 0x00FFFFFF) : std::uint32_t{XCB_BACK_PIXMAP_NONE};
    xcb_change_window_attributes(_registrar.connection().get(), _registrar.topLevelWindow(),
                                 opaque ? XCB_CW_BACK_PIXEL : XCB_CW_BACK_PIXMAP, &value);
}

void X11WindowControl::requestClose() {
    // As the window manager's close does, so the host ends the same way for both.
    x11::Connection& connection = _registrar.connection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = _registrar.topLevelWindow();
    message.type = connection.atom("WM_PROTOCOLS");
    message.data.data32[0] = connection.atom("WM_DELETE_WINDOW");
    message.data.data32[1] = connection.lastTime();
    xcb_send_event(connection.get(), 0, _registrar.topLevelWindow(), XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
}

void registerX11WindowControlPlugin(x11::PluginRegistrar& registrar) {
    // Lives as long as the registrar's messenger holds its handler: until the engine goes.
    auto control = std::make_shared<X11WindowControl>(registrar);
    messenger::MethodChannel(registrar.messenger(), "window_control")
        .setMethodCallHandler([control](const codec::MethodCall& call, std::unique_ptr<messenger::MethodResult> result) {
            control->handle(call, *result);
        });
}

}  // namespace plugins
