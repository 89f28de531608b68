// What the "window_control" methods ask of the host's top-level window, one platform at a time
// (Win32 in window_control.h, X11 in x11_window_control.h). The method table
// (window_control_methods.h) has checked every argument before it calls here; a step that
// fails says why in words the interface shows as they are.
#pragma once

#include <cstdint>
#include <string>

#include "common/result.h"
#include "window_geometry.h"

namespace plugins {

class WindowPlatform {
public:
    using Step = common::Result<void, std::string>;
    template <class T>
    using Reading = common::Result<T, std::string>;

    virtual ~WindowPlatform() = default;

    // The host has its window (it is gone once closed).
    virtual bool hasWindow() const = 0;
    // The host shows the window itself with the interface's first frame, so that it never
    // appears empty: until then a show is the host's to make.
    virtual bool showsWithFirstFrame() const { return false; }

    // The frame.
    virtual Step setTitleBarHidden(bool hidden) = 0;
    virtual Step setResizable(bool resizable) = 0;
    virtual bool isResizable() const = 0;
    // `title` is valid UTF-8.
    virtual Step setTitle(const std::string& title) = 0;
    virtual void setSkipTaskbar(bool skip) = 0;
    virtual Step setAlwaysOnTop(bool onTop) = 0;
    virtual bool isAlwaysOnTop() const = 0;

    // The window's states: whether it is in one, and into it (`on`) or out of it (restored from
    // minimised, shown again). None of them takes the keyboard focus.
    enum class State { fullScreen, maximized, minimized, visible };
    virtual bool isIn(State state) const = 0;
    virtual Step setState(State state, bool on) = 0;

    // The bounds, in logical pixels.
    virtual Step setSizeLimit(SizeLimit limit, const common::LogicalSize& size) = 0;
    virtual Step resize(const common::LogicalSize& size) = 0;
    virtual Step moveTo(const common::LogicalPoint& position) = 0;
    virtual Reading<common::LogicalSize> size() const = 0;
    virtual Reading<common::LogicalPoint> position() const = 0;

    // 0xAARRGGBB.
    virtual void setBackground(std::uint32_t argb) = 0;
    // The title bar's drag, asked for while the primary button is held.
    virtual Step startDragging() = 0;
    // As the window manager's close would.
    virtual Step close() = 0;

    // After each call's answer (X11 sends the requests it queued).
    virtual void callAnswered() {}
};

}  // namespace plugins
