// The registrar a plug-in's native half receives: the engine's messenger, the connection, the
// view, its top-level window, and the hooks on the connection's events.
#pragma once

#include <string>

#include "x11/plugin_registrar.h"

namespace x11 {

// Hands a plug-in what it needs from the host through the PluginRegistrar interface. The
// messenger, the connection and the event handlers are held by reference and must outlive this
// object, while the name, the window ids and the pixel ratio are copies taken at construction.
// Event hooks pass straight through to the shared handler list, so the id that adding returns is
// the one to remove by, and destroying this object does not remove them.
class ViewPluginRegistrar final : public PluginRegistrar {
public:
    ViewPluginRegistrar(std::string name, messenger::Messenger& messenger, Connection& connection,
                        xcb_window_t topLevel, xcb_window_t view, double pixelRatio, EventHandlers& handlers)
        : _name(std::move(name)),
          _messenger(messenger),
          _connection(connection),
          _topLevel(topLevel),
          _view(view),
          _pixelRatio(pixelRatio),
          _handlers(handlers) {}

    const std::string& name() const override { return _name; }
    messenger::Messenger& messenger() override { return _messenger; }
    Connection& connection() override { return _connection; }
    xcb_window_t view() const override { return _view; }
    xcb_window_t topLevelWindow() const override { return _topLevel; }
    double pixelRatio() const override { return _pixelRatio; }
    int addEventHandler(EventHandlers::Handler handler) override { return _handlers.add(std::move(handler)); }
    void removeEventHandler(int id) override { _handlers.remove(id); }

private:
    std::string _name;
    messenger::Messenger& _messenger;
    Connection& _connection;
    xcb_window_t _topLevel;
    xcb_window_t _view;
    double _pixelRatio;
    EventHandlers& _handlers;
};

}  // namespace x11
