#include "x11_window_control.h"

#include "x11/client_message.h"
#include "x11/x11_connection.h"

namespace plugins {

using common::LogicalPoint;
using common::LogicalSize;

namespace {

constexpr char stateAbove[] = "_NET_WM_STATE_ABOVE";
constexpr char stateFullScreen[] = "_NET_WM_STATE_FULLSCREEN";
constexpr char stateMaximizedVertically[] = "_NET_WM_STATE_MAXIMIZED_VERT";
constexpr char stateMaximizedHorizontally[] = "_NET_WM_STATE_MAXIMIZED_HORZ";
constexpr char stateSkipTaskbar[] = "_NET_WM_STATE_SKIP_TASKBAR";

WindowPlatform::Step failure(const char* reason) { return common::Unexpected(std::string(reason)); }

}  // namespace

X11WindowControl::X11WindowControl(x11::PluginRegistrar& registrar)
    : _registrar(registrar),
      _connection(registrar.connection()),
      _window(registrar.topLevelWindow()),
      _state(_connection, _window),
      _frame(_connection, _window),
      _bounds(registrar),
      _background(_connection, _window),
      _drag(registrar) {}

void X11WindowControl::callAnswered() { _connection.flush(); }

WindowPlatform::Step X11WindowControl::setTitleBarHidden(bool hidden) {
    _frame.setTitleBarHidden(hidden);
    return {};
}

WindowPlatform::Step X11WindowControl::setResizable(bool resizable) {
    _bounds.setResizable(resizable);
    return {};
}

WindowPlatform::Step X11WindowControl::setTitle(const std::string& title) {
    _frame.setTitle(title);
    return {};
}

void X11WindowControl::setSkipTaskbar(bool skip) { _state.set(skip, stateSkipTaskbar); }

WindowPlatform::Step X11WindowControl::setAlwaysOnTop(bool onTop) {
    _state.set(onTop, stateAbove);
    if (onTop && !_state.windowManagerRuns()) {
        // Nobody keeps the stacking order: raise it ourselves, once.
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(_connection.get(), _window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    return {};
}

bool X11WindowControl::isAlwaysOnTop() const { return _state.has(stateAbove); }

bool X11WindowControl::isIn(State state) const {
    switch (state) {
        case State::fullScreen:
            return _state.has(stateFullScreen);
        case State::maximized:
            return _state.has(stateMaximizedVertically) && _state.has(stateMaximizedHorizontally);
        case State::minimized:
            return _state.iconic();
        case State::visible:
            return _state.mapped();
    }
    return false;
}

WindowPlatform::Step X11WindowControl::setState(State state, bool on) {
    switch (state) {
        case State::fullScreen:
            if (on && !_state.windowManagerSupports(stateFullScreen)) {
                return failure("no running window manager offers full screen");
            }
            _state.set(on, stateFullScreen);
            break;
        case State::maximized:
            if (on && !_state.windowManagerSupports(stateMaximizedVertically)) {
                return failure("no running window manager can maximise");
            }
            _state.set(on, stateMaximizedVertically, stateMaximizedHorizontally);
            break;
        case State::minimized:
            if (!on) {
                // A minimised window comes back by being mapped again (ICCCM 4.1.4).
                xcb_map_window(_connection.get(), _window);
            } else if (!_state.windowManagerRuns()) {
                return failure("no running window manager can minimise");
            } else {
                _state.iconify();
            }
            break;
        case State::visible:
            // Shown active or not: the window refuses the focus in its WM_HINTS, so mapping is all.
            if (on) {
                xcb_map_window(_connection.get(), _window);
            } else {
                xcb_unmap_window(_connection.get(), _window);
            }
            break;
    }
    return {};
}

WindowPlatform::Step X11WindowControl::setSizeLimit(SizeLimit limit, const LogicalSize& size) {
    _bounds.setLimit(limit, size);
    return {};
}

WindowPlatform::Step X11WindowControl::resize(const LogicalSize& size) {
    _bounds.resize(size);
    return {};
}

WindowPlatform::Step X11WindowControl::moveTo(const LogicalPoint& position) {
    _bounds.moveTo(position);
    return {};
}

WindowPlatform::Reading<LogicalPoint> X11WindowControl::position() const {
    if (const std::optional<LogicalPoint> position = _bounds.position()) return *position;
    return common::Unexpected(std::string("the X server did not say where the window is"));
}

WindowPlatform::Step X11WindowControl::startDragging() { return _drag.start(); }

WindowPlatform::Step X11WindowControl::close() {
    // As the window manager's close does, so the host ends the same way for both.
    x11::sendClientMessage(_connection, _window, XCB_EVENT_MASK_NO_EVENT, _window, _connection.atom("WM_PROTOCOLS"),
                           {_connection.atom("WM_DELETE_WINDOW"), _connection.lastTime(), 0, 0, 0});
    return {};
}

}  // namespace plugins
