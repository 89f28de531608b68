// The colour the interface gives the window's background: what the server fills the window
// with until the view covers it. A transparent colour is no background at all.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace x11 {
class Connection;
}

namespace plugins {

class X11WindowBackground {
public:
    X11WindowBackground(x11::Connection& connection, xcb_window_t window) : _connection(connection), _window(window) {}

    // 0xAARRGGBB.
    void set(std::uint32_t argb);

private:
    x11::Connection& _connection;
    xcb_window_t _window;
};

}  // namespace plugins
