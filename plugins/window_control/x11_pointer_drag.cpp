#include "x11_pointer_drag.h"

#include "x11/client_message.h"
#include "x11/event_type.h"
#include "x11/x11_connection.h"
#include "x11/xcb_reply.h"
#include "x11_net_wm_state.h"

namespace plugins {
namespace {

constexpr std::uint32_t moveResizeMove = 8;  // _NET_WM_MOVERESIZE_MOVE
constexpr std::uint32_t primaryButton = 1;
constexpr std::uint32_t sourceApplication = 1;

}  // namespace

X11PointerDrag::X11PointerDrag(x11::PluginRegistrar& registrar) : _registrar(registrar) {
    _handlerId = registrar.addEventHandler([this](const xcb_generic_event_t& event) { return handleEvent(event); });
}

X11PointerDrag::~X11PointerDrag() {
    end();
    _registrar.removeEventHandler(_handlerId);
}

common::Result<void, std::string> X11PointerDrag::start() {
    x11::Connection& connection = _registrar.connection();
    xcb_connection_t* c = connection.get();
    const auto pointer = x11::takeReply(xcb_query_pointer_reply(c, xcb_query_pointer(c, connection.root()), nullptr));
    if (pointer == nullptr) return common::Unexpected(std::string("the X server did not say where the pointer is"));
    if ((pointer->mask & XCB_BUTTON_MASK_1) == 0) {
        // The button came up before the call arrived: the drag is over before it began.
        return {};
    }
    X11NetWmState state(connection, _registrar.topLevelWindow());
    if (state.windowManagerSupports("_NET_WM_MOVERESIZE")) return startWindowManagerMove(_pressRootX, _pressRootY);

    // The view holds the button's implicit grab; an explicit one on it keeps the motion coming
    // wherever the pointer goes, and ends with the button.
    const auto grab = x11::takeReply(xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 0, _registrar.view(), XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_RELEASE,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    if (grab == nullptr || grab->status != XCB_GRAB_STATUS_SUCCESS) {
        return common::Unexpected(std::string("the pointer could not be grabbed for the move"));
    }
    _dragging = true;
    return {};
}

common::Result<void, std::string> X11PointerDrag::startWindowManagerMove(int rootX, int rootY) {
    x11::Connection& connection = _registrar.connection();
    // The window manager grabs the pointer itself, which it cannot while we hold it.
    xcb_ungrab_pointer(connection.get(), XCB_CURRENT_TIME);
    x11::sendToWindowManager(connection, _registrar.topLevelWindow(), connection.atom("_NET_WM_MOVERESIZE"),
                             {static_cast<std::uint32_t>(rootX), static_cast<std::uint32_t>(rootY), moveResizeMove,
                              primaryButton, sourceApplication});
    connection.flush();
    if (connection.failed()) return common::Unexpected(std::string("the connection to the X server broke"));
    return {};
}

bool X11PointerDrag::handleEvent(const xcb_generic_event_t& event) {
    if (x11::eventType(event) == XCB_BUTTON_PRESS) {
        const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
        if (press.event == _registrar.view() && press.detail == primaryButton) {
            // The view fills the window from its top-left, so its coordinates are the window's.
            _pressRootX = press.root_x;
            _pressRootY = press.root_y;
            _pressWindowX = press.event_x;
            _pressWindowY = press.event_y;
        }
        return false;  // the view handles the press itself
    }
    if (!_dragging) return false;
    switch (x11::eventType(event)) {
        case XCB_MOTION_NOTIFY: {
            const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
            const std::int32_t position[] = {motion.root_x - _pressWindowX, motion.root_y - _pressWindowY};
            xcb_configure_window(_registrar.connection().get(), _registrar.topLevelWindow(),
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
            _registrar.connection().flush();
            return true;  // the interface has handed the gesture over: it needs no moves
        }
        case XCB_BUTTON_RELEASE: {
            const auto& release = reinterpret_cast<const xcb_button_release_event_t&>(event);
            if (release.detail != primaryButton) return true;
            end();
            return false;  // the view passes the release on, which ends the interface's gesture
        }
        default:
            return false;
    }
}

void X11PointerDrag::end() {
    if (!_dragging) return;
    _dragging = false;
    xcb_ungrab_pointer(_registrar.connection().get(), XCB_CURRENT_TIME);
    _registrar.connection().flush();
}

}  // namespace plugins
