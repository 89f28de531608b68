// The "window_control" channel's platform half on the Wayland host's layer surface
// (window_control_methods.h answers the calls). What a layer surface can do is done: its size
// (within the limits and its output), its place (the anchor's margins), shown or hidden, always
// above the windows (the overlay layer), a drag by the title bar that moves it with the pointer,
// and close. What it cannot — a title, a title bar of the compositor's, minimising, maximising,
// full screen, leaving the overlay layer — is answered "failed" with the reason, as the channel
// answers every call that cannot be applied.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "wayland/plugin_registrar.h"
#include "window_geometry.h"
#include "window_platform.h"
#include "work_area_fit.h"

namespace plugins {

class WaylandWindowControl : public WindowPlatform {
public:
    explicit WaylandWindowControl(wayland::PluginRegistrar& registrar);
    ~WaylandWindowControl() override;

    bool hasWindow() const override { return true; }

    Step setTitleBarHidden(bool hidden) override;
    Step setResizable(bool resizable) override;
    bool isResizable() const override { return _resizable; }
    Step setTitle(const std::string& title) override;
    // A layer surface is never on a task bar: skipping it is what it does already.
    void setSkipTaskbar(bool) override {}
    Step setAlwaysOnTop(bool onTop) override;
    bool isAlwaysOnTop() const override { return true; }

    bool isIn(State state) const override;
    Step setState(State state, bool on) override;

    Step setSizeLimit(SizeLimit limit, const common::LogicalSize& size) override;
    Step resize(const common::LogicalSize& size) override;
    Step moveTo(const common::LogicalPoint& position) override;
    Reading<common::LogicalSize> size() const override;
    Reading<common::LogicalPoint> position() const override;

    // Nothing of the surface shows before its first frame, which covers it whole.
    void setBackground(std::uint32_t) override {}
    Step startDragging() override;
    Step close() override;
    void callAnswered() override;

private:
    // The output's rectangle in the compositor's logical space; nullopt without an output.
    std::optional<common::PhysicalRect> outputArea() const;
    common::PhysicalRect currentRect() const;
    void resizeWithinOutput(common::PhysicalSize wanted);
    void followPointer(int kind, common::LogicalPoint position);

    wayland::PluginRegistrar& _registrar;
    bool _resizable = true;
    SizeLimits _limits;
    PositionBeforeFit _positionBeforeFit;
    // While the title bar is dragged: the point of the surface held under the pointer.
    std::optional<common::LogicalPoint> _dragHold;
    common::LogicalPoint _dragStart;  // the surface's offset when the button went down
};

}  // namespace plugins
