/*
 * Carries out the window calls on the keyboard's layer surface, in logical pixels, which is why
 * the sizing helpers are given a scale of 1.0. Requested sizes are rounded, clamped to the limits
 * and fitted into the output. Positions are exchanged in the compositor's space, while the surface
 * keeps an offset from its output's corner. A drag begins in startDragging and goes on in
 * followPointer, fed by the view's pointer watch. Resizes share _positionBeforeFit, which an
 * explicit move or a drag makes forget its place.
 */
#include "wayland_window_control.h"

#include <cmath>

#include "common/dpi_scale.h"
#include "screen_info/wayland_outputs.h"
#include "wayland/engine_view.h"
#include "wayland/layer_surface.h"
#include "wayland/wayland_connection.h"

namespace plugins {

using common::LogicalPoint;
using common::LogicalSize;
using common::PhysicalRect;
using common::PhysicalSize;

namespace {

WindowPlatform::Step failure(const char* reason) { return common::Unexpected(std::string(reason)); }

// The compositor's logical space is in whole pixels, as the layer surface's size and margins.
PhysicalSize wholeSize(const LogicalSize& size) {
    // Rounds to the nearest pixel, halves away from zero: 800.5 becomes 801, where a plain cast
    // would give 800.
    return {static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height))};
}

}  // namespace

WaylandWindowControl::WaylandWindowControl(wayland::PluginRegistrar& registrar) : _registrar(registrar) {
    // The callback captures this object, so the watch may not outlive it; the destructor takes it
    // off again.
    registrar.view().setPointerWatch([this](int kind, LogicalPoint position) { followPointer(kind, position); });
}

WaylandWindowControl::~WaylandWindowControl() { _registrar.view().setPointerWatch(nullptr); }

// Wayland requests gather in a client-side buffer; flushing after the answer sends what the call
// queued.
void WaylandWindowControl::callAnswered() { _registrar.connection().flush(); }

WindowPlatform::Step WaylandWindowControl::setTitleBarHidden(bool hidden) {
    // The interface draws its own title bar; a layer surface never gets one of the compositor's.
    if (!hidden) return failure("a layer-shell surface has no title bar of the compositor's");
    return {};
}

WindowPlatform::Step WaylandWindowControl::setResizable(bool resizable) {
    // Only the keyboard itself sizes a layer surface: the flag is what the interface reads back.
    _resizable = resizable;
    return {};
}

WindowPlatform::Step WaylandWindowControl::setTitle(const std::string&) {
    return failure("a layer-shell surface has no title");
}

WindowPlatform::Step WaylandWindowControl::setAlwaysOnTop(bool onTop) {
    if (!onTop) return failure("the keyboard's layer-shell surface stays on the overlay layer, above every window");
    return {};
}

// The first three states are ones setState refuses to enter, so they read false; visibility is
// asked of the surface itself and not kept here.
bool WaylandWindowControl::isIn(State state) const {
    switch (state) {
        case State::fullScreen:
        case State::maximized:
        case State::minimized:
            return false;
        case State::visible:
            return !_registrar.surface().hidden();
    }
    return false;
}

// Leaving full screen, maximised or minimised succeeds without doing anything, because the surface
// is never in those states; only entering them fails.
WindowPlatform::Step WaylandWindowControl::setState(State state, bool on) {
    switch (state) {
        case State::fullScreen:
            if (on) return failure("a layer-shell surface cannot be made full screen");
            return {};
        case State::maximized:
            if (on) return failure("a layer-shell surface cannot be maximised");
            return {};
        case State::minimized:
            if (on) return failure("a layer-shell surface cannot be minimised");
            return {};
        case State::visible:
            if (on) {
                _registrar.surface().show();
            } else {
                _registrar.surface().hide();
            }
            return {};
    }
    return {};
}

std::optional<PhysicalRect> WaylandWindowControl::outputArea() const {
    const wayland::Output* output = keyboardOutput(_registrar);
    if (output == nullptr) return std::nullopt;
    return waylandOutputRect(*output);
}

PhysicalRect WaylandWindowControl::currentRect() const {
    // Without an output a default rectangle stands in, so that a resize can still be worked out.
    const PhysicalRect area = outputArea().value_or(PhysicalRect{});
    const LogicalPoint offset = _registrar.surface().offset();
    return PhysicalRect::fromOriginAndSize(
        {area.left + dpi::toPhysicalPixels(offset.x, 1.0), area.top + dpi::toPhysicalPixels(offset.y, 1.0)},
        wholeSize(_registrar.surface().size()));
}

void WaylandWindowControl::resizeWithinOutput(PhysicalSize wanted) {
    const std::optional<PhysicalRect> area = outputArea();
    const PhysicalRect current = currentRect();
    // The fit starts from the place _positionBeforeFit gives for the current rectangle, not from
    // the current one directly, and the outcome is recorded there for the next resize.
    const PhysicalRect start = _positionBeforeFit.startOf(current);
    std::vector<PhysicalRect> areas;
    if (area) areas.push_back(*area);
    const PhysicalRect placed = fitIntoWorkArea(start, wanted, areas, keyboardSizeAt(1.0));
    _positionBeforeFit.resized(start, placed);
    wayland::LayerSurface& surface = _registrar.surface();
    surface.resize({static_cast<double>(placed.width()), static_cast<double>(placed.height())});
    // The surface is moved only when the fit changed its corner; otherwise it keeps its exact
    // offset, which currentRect holds only in whole pixels.
    if (placed.left != current.left || placed.top != current.top) {
        const PhysicalRect origin = area.value_or(PhysicalRect{});
        // The fit works in the compositor's space, the surface from its output's corner: a left
        // edge of 2000 on an output starting at 1920 becomes an offset of 80.
        surface.moveTo({static_cast<double>(placed.left - origin.left), static_cast<double>(placed.top - origin.top)});
    }
}

WindowPlatform::Step WaylandWindowControl::setSizeLimit(SizeLimit limit, const LogicalSize& size) {
    // The new limit is stored first, so the clamp below already counts it. A surface 800 wide
    // under a new upper limit of 600 is resized at once; one already within the limits is left
    // alone.
    _limits.set(limit, size);
    const PhysicalSize current = wholeSize(_registrar.surface().size());
    const PhysicalSize clamped = clampSize(current, _limits, 1.0);
    if (clamped != current) resizeWithinOutput(clamped);
    return {};
}

WindowPlatform::Step WaylandWindowControl::resize(const LogicalSize& size) {
    resizeWithinOutput(clampSize(wholeSize(size), _limits, 1.0));
    return {};
}

WindowPlatform::Step WaylandWindowControl::moveTo(const LogicalPoint& position) {
    const std::optional<PhysicalRect> area = outputArea();
    if (!area) return failure("the Wayland compositor has no output to place the keyboard on");
    // The caller has now chosen a place, so a later resize must not start from the one remembered
    // before. This comes after the output check, so a failed move leaves the memory as it was.
    _positionBeforeFit.forget();
    _registrar.surface().moveTo({position.x - area->left, position.y - area->top});
    return {};
}

WindowPlatform::Reading<LogicalSize> WaylandWindowControl::size() const { return _registrar.surface().size(); }

WindowPlatform::Reading<LogicalPoint> WaylandWindowControl::position() const {
    const std::optional<PhysicalRect> area = outputArea();
    if (!area) return common::Unexpected(std::string("the Wayland compositor has no output"));
    const LogicalPoint offset = _registrar.surface().offset();
    // The reverse of moveTo: the output's origin is added back, so a position read here can be
    // passed to moveTo unchanged while the output stays the same.
    return LogicalPoint{area->left + offset.x, area->top + offset.y};
}

WindowPlatform::Step WaylandWindowControl::startDragging() {
    const wayland::EngineView& view = _registrar.view();
    const std::optional<LogicalPoint> held = view.pressPosition();
    const std::optional<LogicalPoint> now = view.pointerPosition();
    if (!held || !now) return failure("the primary button is not held on the keyboard");
    // The point pressed is held under the pointer. The drag starts once the pointer has moved a
    // little: the surface catches up at once.
    _dragHold = held;
    // Both drag fields must be set before followPointer runs, since it does nothing without a hold
    // and measures from this offset.
    _dragStart = _registrar.surface().offset();
    followPointer(ENGINE_POINTER_MOVE, *now);
    return {};
}

void WaylandWindowControl::followPointer(int kind, LogicalPoint position) {
    // The watch stays set for the object's whole life, so pointer events outside a drag arrive
    // here too and are ignored.
    if (!_dragHold) return;
    if (kind != ENGINE_POINTER_MOVE) {
        // Released, cancelled or gone: the drag ends where the surface stands.
        _dragHold.reset();
        return;
    }
    // While the button is held, sway reports the pointer relative to where the surface stood
    // when it went down (checked with sway 1.7): the surface stands off that place by the
    // pointer's distance from the point held.
    _positionBeforeFit.forget();
    // With an offset of 100 at the start, the hold at 40 and the pointer at 65, the new offset is
    // 100 + 65 - 40 = 125. Each move is measured from the start and not from the last event, so
    // errors do not add up.
    _registrar.surface().moveTo({_dragStart.x + position.x - _dragHold->x, _dragStart.y + position.y - _dragHold->y});
}

WindowPlatform::Step WaylandWindowControl::close() {
    _registrar.closeWindow();
    return {};
}

}  // namespace plugins
