// The "window_control" channel on the host's top-level window: each method found by name in
// one table, which is also the list of the methods known; the window's messages go to the part
// that answers them.
//
// The window is a no-activate tool window: nothing here may take the keyboard focus from the
// user's editor. Every SetWindowPos carries SWP_NOACTIVATE, every ShowWindow hands back a
// foreground it took — also for the "active" show — and a drag follows the pointer with mouse
// capture instead of the system's move loop (pointer_drag.h).
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "codec/standard_codec.h"
#include "full_screen_state.h"
#include "messenger/method_channel.h"
#include "pointer_drag.h"
#include "win32/plugin_registrar.h"
#include "window_background.h"
#include "window_bounds.h"
#include "window_frame.h"

namespace plugins {

class WindowControl {
public:
    explicit WindowControl(win32::PluginRegistrar& registrar) : _registrar(registrar), _drag(registrar) {}

    void attachView(HWND view) { _drag.attachView(view); }

    // A method missing from the table is not implemented.
    void handle(const codec::MethodCall& call, messenger::MethodResult& result);
    std::optional<LRESULT> topLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

private:
    class Call;
    struct Method;
    static const Method methods[];

    win32::PluginRegistrar& _registrar;
    FullScreenState _fullScreen;
    WindowFrame _frame{_fullScreen};
    WindowBounds _bounds;
    WindowBackground _background;
    PointerDrag _drag;
};

}  // namespace plugins
