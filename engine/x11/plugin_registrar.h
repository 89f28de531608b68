// What the native half of a plug-in receives from the engine on X11: the messenger to install
// its channels on, the connection, the host's top-level window and the view, a hook to see
// the connection's events before the view and the window, and whether the host has shown the
// window yet.
#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <string>
#include <utility>

#include "messenger/messenger.h"
#include "x11/event_handlers.h"

namespace x11 {

class Connection;

class PluginRegistrar {
public:
    PluginRegistrar(std::string name, messenger::Messenger& messenger, Connection& connection, xcb_window_t topLevel,
                    xcb_window_t view, double pixelRatio, EventHandlers& handlers, std::function<bool()> windowShown)
        : _name(std::move(name)),
          _messenger(messenger),
          _connection(connection),
          _topLevel(topLevel),
          _view(view),
          _pixelRatio(pixelRatio),
          _handlers(handlers),
          _windowShown(std::move(windowShown)) {}
    PluginRegistrar(const PluginRegistrar&) = delete;
    PluginRegistrar& operator=(const PluginRegistrar&) = delete;

    const std::string& name() const { return _name; }
    messenger::Messenger& messenger() { return _messenger; }
    Connection& connection() { return _connection; }
    xcb_window_t view() const { return _view; }                // the engine's child window
    xcb_window_t topLevelWindow() const { return _topLevel; }  // the host window that holds the view
    // Physical / logical pixels of the view: the screen's DPI / 96, followed as it changes.
    double pixelRatio() const { return _pixelRatio; }
    void setPixelRatio(double pixelRatio) { _pixelRatio = pixelRatio; }
    int addEventHandler(EventHandlers::Handler handler) { return _handlers.add(std::move(handler)); }
    void removeEventHandler(int id) { _handlers.remove(id); }
    // The host has shown its window with the interface's first frame.
    bool windowShown() const { return _windowShown(); }

private:
    std::string _name;
    messenger::Messenger& _messenger;
    Connection& _connection;
    xcb_window_t _topLevel;
    xcb_window_t _view;
    double _pixelRatio;
    EventHandlers& _handlers;
    std::function<bool()> _windowShown;
};

}  // namespace x11
