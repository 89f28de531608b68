// What the native half of a plug-in receives from the engine: the messenger to install its
// channels on, the host's top-level window, a hook to see that window's messages first, and
// whether the host has shown that window yet.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "messenger/messenger.h"

namespace win32 {

class PluginRegistrar {
public:
    // Returns a result when the delegate handled the message; nullopt lets it go on.
    using TopLevelWindowDelegate = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

    virtual ~PluginRegistrar() = default;
    virtual const std::string& name() const = 0;
    virtual messenger::Messenger& messenger() = 0;
    virtual HWND view() const = 0;            // the engine's child window
    virtual HWND topLevelWindow() const = 0;  // the host window that holds the view
    virtual int addTopLevelWindowDelegate(TopLevelWindowDelegate delegate) = 0;
    virtual void removeTopLevelWindowDelegate(int id) = 0;
    // The host has shown its window with the interface's first frame.
    virtual bool windowShown() const = 0;
};

}  // namespace win32
