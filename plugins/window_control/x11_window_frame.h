// The window's frame as the window manager draws it: the caption, which the interface may hide
// (the Motif hints' decorations) and then draws in itself, and the title it shows.
#pragma once

#include <xcb/xcb.h>

#include <string>

namespace x11 {
class Connection;
}

namespace plugins {

class X11WindowFrame {
public:
    X11WindowFrame(x11::Connection& connection, xcb_window_t window) : _connection(connection), _window(window) {}

    void setTitleBarHidden(bool hidden);
    // `title` is valid UTF-8.
    void setTitle(const std::string& title);

private:
    x11::Connection& _connection;
    xcb_window_t _window;
};

}  // namespace plugins
