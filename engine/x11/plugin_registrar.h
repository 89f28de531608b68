// What the native half of a plug-in receives from the engine on X11: the messenger to install
// its channels on, the connection, the host's top-level window and the view, and a hook to see
// the connection's events before the view and the window.
#pragma once

#include <xcb/xcb.h>

#include <string>

#include "messenger/messenger.h"
#include "x11/event_handlers.h"

namespace x11 {

class Connection;

class PluginRegistrar {
public:
    virtual ~PluginRegistrar() = default;
    virtual const std::string& name() const = 0;
    virtual messenger::Messenger& messenger() = 0;
    virtual Connection& connection() = 0;
    virtual xcb_window_t view() const = 0;            // the engine's child window
    virtual xcb_window_t topLevelWindow() const = 0;  // the host window that holds the view
    // Physical / logical pixels of the view: the screen's Xft.dpi / 96.
    virtual double pixelRatio() const = 0;
    virtual int addEventHandler(EventHandlers::Handler handler) = 0;
    virtual void removeEventHandler(int id) = 0;
};

}  // namespace x11
