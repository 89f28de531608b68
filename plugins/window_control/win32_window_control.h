// The "window_control" channel's platform half on the host's Win32 top-level window
// (window_control_methods.h answers the calls); the window's messages go to the part that
// answers them.
//
// The window is a no-activate tool window: nothing here may take the keyboard focus from the
// user's editor. Every SetWindowPos carries SWP_NOACTIVATE, every ShowWindow hands back a
// foreground it took — also for the "active" show — and a drag follows the pointer with mouse
// capture instead of the system's move loop (pointer_drag.h).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "win32/plugin_registrar.h"
#include "win32_full_screen_state.h"
#include "win32_pointer_drag.h"
#include "win32_window_background.h"
#include "win32_window_bounds.h"
#include "win32_window_frame.h"
#include "window_platform.h"

namespace plugins {

class WindowControl : public WindowPlatform {
public:
    explicit WindowControl(win32::PluginRegistrar& registrar) : _registrar(registrar), _drag(registrar) {}

    void attachView(HWND view) { _drag.attachView(view); }

    std::optional<LRESULT> topLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    bool hasWindow() const override;
    bool showsWithFirstFrame() const override { return !_registrar.windowShown(); }

    Step setTitleBarHidden(bool hidden) override;
    Step setResizable(bool resizable) override;
    bool isResizable() const override;
    Step setTitle(const std::string& title) override;
    void setSkipTaskbar(bool skip) override;
    Step setAlwaysOnTop(bool onTop) override;
    bool isAlwaysOnTop() const override;

    bool isIn(State state) const override;
    Step setState(State state, bool on) override;

    Step setSizeLimit(SizeLimit limit, const common::LogicalSize& size) override;
    Step resize(const common::LogicalSize& size) override;
    Step moveTo(const common::LogicalPoint& position) override;
    Reading<common::LogicalSize> size() const override;
    Reading<common::LogicalPoint> position() const override;

    void setBackground(std::uint32_t argb) override;
    Step startDragging() override;
    Step close() override;

private:
    HWND window() const { return _registrar.topLevelWindow(); }

    win32::PluginRegistrar& _registrar;
    FullScreenState _fullScreen;
    WindowFrame _frame{_fullScreen};
    WindowBounds _bounds;
    WindowBackground _background;
    PointerDrag _drag;
};

}  // namespace plugins
