// What the native half of a plug-in receives from the engine on Wayland: the messenger to install
// its channels on, the connection with its outputs, the view (its pointer, the output it is on,
// its scale) and its layer surface (size, place, shown or hidden), and the host's close.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "messenger/messenger.h"

namespace wayland {

class Connection;
class EngineView;
class LayerSurface;

class PluginRegistrar {
public:
    PluginRegistrar(std::string name, messenger::Messenger& messenger, Connection& connection, EngineView& view,
                    LayerSurface& surface, std::function<void()> closeWindow)
        : _name(std::move(name)),
          _messenger(messenger),
          _connection(connection),
          _view(view),
          _surface(surface),
          _closeWindow(std::move(closeWindow)) {}
    PluginRegistrar(const PluginRegistrar&) = delete;
    PluginRegistrar& operator=(const PluginRegistrar&) = delete;

    const std::string& name() const { return _name; }
    messenger::Messenger& messenger() { return _messenger; }
    Connection& connection() { return _connection; }
    EngineView& view() { return _view; }
    LayerSurface& surface() { return _surface; }
    // Closes the window as the user's "X" does: the host's loop ends it after the current task.
    void closeWindow() {
        if (_closeWindow) _closeWindow();
    }

private:
    std::string _name;
    messenger::Messenger& _messenger;
    Connection& _connection;
    EngineView& _view;
    LayerSurface& _surface;
    std::function<void()> _closeWindow;
};

}  // namespace wayland
