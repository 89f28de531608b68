// The registrar a plug-in's native half receives: the engine's messenger, the view, the
// top-level window that holds the view, and the hooks on that window's messages.
#pragma once

#include <string>

#include "win32/plugin_registrar.h"
#include "win32/top_level_delegates.h"

namespace win32 {

class ViewPluginRegistrar final : public PluginRegistrar {
public:
    ViewPluginRegistrar(std::string name, messenger::Messenger& messenger, HWND view, TopLevelDelegates& delegates,
                        const bool& windowShown)
        : _name(std::move(name)),
          _messenger(messenger),
          _view(view),
          _delegates(delegates),
          _windowShown(windowShown) {}

    const std::string& name() const override { return _name; }
    messenger::Messenger& messenger() override { return _messenger; }
    HWND view() const override { return _view; }
    // Looked up at each call: the host adopts the view after the plug-ins have registered.
    HWND topLevelWindow() const override;
    int addTopLevelWindowDelegate(TopLevelWindowDelegate delegate) override;
    void removeTopLevelWindowDelegate(int id) override;
    bool windowShown() const override { return _windowShown; }

private:
    std::string _name;
    messenger::Messenger& _messenger;
    HWND _view;
    TopLevelDelegates& _delegates;
    const bool& _windowShown;  // the view controller's
};

}  // namespace win32
