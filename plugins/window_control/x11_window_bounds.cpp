/*
 * Turns the interface's logical sizes and positions into physical ones and applies them to the
 * top-level window. Size changes are clamped to the limits, fitted into the work area, recorded,
 * announced in the size hints and only then requested from the server. The recorded size, paired
 * with the pixel ratio it was made at, stands in for the server's geometry from then on, so that
 * successive calls build on what was last asked. Ratio changes must be folded into that pair
 * before a new size or position is worked out.
 */
#include "x11_window_bounds.h"

#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/dpi_scale.h"
#include "screen_info/x11_monitor_list.h"
#include "x11/x11_connection.h"
#include "x11_window_position.h"

namespace plugins {

using common::LogicalPoint;
using common::LogicalSize;
using common::PhysicalPoint;
using common::PhysicalRect;
using common::PhysicalSize;

namespace {

constexpr std::int32_t largestSize = 32767;  // X11's own limit of a window's side

}  // namespace

// The last requested size wins over the server's geometry; the server is asked only before the
// first request. If it gives no geometry, the size is zero. A rescaled size is only returned here;
// followScale() is what stores it.
PhysicalSize X11WindowBounds::currentSize() const {
    if (_requestedSize) {
        // Asked at another ratio: the host has re-scaled the window since, as this does (the
        // window manager may not have granted it yet).
        const double scale = _registrar.pixelRatio();
        if (_requestedRatio == scale) return *_requestedSize;
        return {dpi::rescaledSide(_requestedSize->width, _requestedRatio, scale),
                dpi::rescaledSide(_requestedSize->height, _requestedRatio, scale)};
    }
    const std::optional<PhysicalRect> geometry = windowGeometry(_registrar.connection(), _registrar.topLevelWindow());
    return geometry ? geometry->size() : PhysicalSize{};
}

LogicalSize X11WindowBounds::size() const {
    const PhysicalSize size = currentSize();
    const double scale = _registrar.pixelRatio();
    return {dpi::toLogicalPixels(size.width, scale), dpi::toLogicalPixels(size.height, scale)};
}

std::optional<LogicalPoint> X11WindowBounds::position() const {
    const std::optional<PhysicalPoint> origin = windowOrigin(_registrar.connection(), _registrar.topLevelWindow());
    if (!origin) return std::nullopt;
    const double scale = _registrar.pixelRatio();
    return LogicalPoint{dpi::toLogicalPixels(origin->x, scale), dpi::toLogicalPixels(origin->y, scale)};
}

// The new limit is stored before clamping, so it already counts. With a 490 x 185 window at ratio
// 1, a minimum of 520 x 640 makes the clamped size differ and the window grows. If nothing
// changes, the hints still have to be written to announce the limit.
void X11WindowBounds::setLimit(SizeLimit limit, const LogicalSize& size) {
    _limits.set(limit, size);
    const PhysicalSize current = currentSize();
    const PhysicalSize clamped = clampSize(current, _limits, _registrar.pixelRatio());
    if (clamped == current) {
        writeSizeHints();
    } else {
        resizeWithinWorkArea(clamped);
    }
}

void X11WindowBounds::resize(const LogicalSize& size) {
    const double scale = _registrar.pixelRatio();
    resizeWithinWorkArea(clampSize(toPhysical(size, scale), _limits, scale));
}

// The hints alone carry this: a fixed window has equal minimum and maximum sizes.
void X11WindowBounds::setResizable(bool resizable) {
    _resizable = resizable;
    writeSizeHints();
}

void X11WindowBounds::followScale() {
    if (_requestedSize && _requestedRatio != _registrar.pixelRatio()) {
        // The size must be taken before the ratio is updated: currentSize() rescales from the old
        // ratio, and with the new one already stored it would return the old pixels unscaled.
        _requestedSize = currentSize();
        _requestedRatio = _registrar.pixelRatio();
        _positionBeforeFit.forget();
    }
}

// Without geometry it returns before recording anything, so the earlier request and hints stand.
void X11WindowBounds::resizeWithinWorkArea(PhysicalSize size) {
    followScale();
    x11::Connection& connection = _registrar.connection();
    const xcb_window_t window = _registrar.topLevelWindow();
    const std::optional<PhysicalRect> geometry = windowGeometry(connection, window);
    if (!geometry) return;
    // The origin comes from the server but the size from the last request, which the window
    // manager may not have granted yet.
    const PhysicalRect current = PhysicalRect::fromOriginAndSize(geometry->origin(), currentSize());
    const double scale = _registrar.pixelRatio();
    std::vector<PhysicalRect> workAreas;
    // Adding 0.5 makes the truncating cast round to the nearest whole DPI.
    const auto screenDpi = static_cast<unsigned>(scale * dpi::defaultDpi + 0.5);
    for (const MonitorDescription& monitor : x11Monitors(connection, screenDpi)) {
        workAreas.push_back(monitor.work);
    }
    // On a 1366 x 768 work area at ratio 1, growing 490 x 185 at (438, 291) to 520 x 640 would end
    // at 931, so the top moves to 768 - 640 = 128. Shrinking back starts from (438, 291) again,
    // unless the window was moved meanwhile.
    const PhysicalRect start = _positionBeforeFit.startOf(current);
    const PhysicalRect placed = fitIntoWorkArea(start, size, workAreas, keyboardSizeAt(scale));
    _positionBeforeFit.resized(start, placed);
    // Recorded before the hints are written, because a fixed window's hints are taken from
    // currentSize() and would otherwise pin the old size.
    _requestedSize = placed.size();
    _requestedRatio = _registrar.pixelRatio();
    // The hints first: a window manager refuses a size outside them.
    writeSizeHints();
    // Values must follow the order of the mask bits: x, y, width, height. The size-only request
    // therefore skips the first two. Negative coordinates keep their bits through the cast.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(placed.left), static_cast<std::uint32_t>(placed.top),
                                    static_cast<std::uint32_t>(placed.width()),
                                    static_cast<std::uint32_t>(placed.height())};
    if (placed.left == current.left && placed.top == current.top) {
        xcb_configure_window(connection.get(), window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values + 2);
    } else {
        xcb_configure_window(
            connection.get(), window,
            XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    }
}

// The position is used as given, without fitting it into a work area. Forgetting the earlier spot
// keeps a later shrink from pulling the window back there.
void X11WindowBounds::moveTo(const LogicalPoint& position) {
    const double scale = _registrar.pixelRatio();
    followScale();
    _positionBeforeFit.forget();
    const std::int32_t values[] = {dpi::toPhysicalPixels(position.x, scale), dpi::toPhysicalPixels(position.y, scale)};
    xcb_configure_window(_registrar.connection().get(), _registrar.topLevelWindow(),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    writeSizeHints();  // the position hint follows, for a window manager that maps it later
}

// Rebuilds the complete hints each time, as the write replaces the whole property; anything left
// unset here would be lost.
void X11WindowBounds::writeSizeHints() {
    const double scale = _registrar.pixelRatio();
    xcb_size_hints_t hints{};
    const std::optional<PhysicalPoint> origin = windowOrigin(_registrar.connection(), _registrar.topLevelWindow());
    // Placed by us (the interface centres it), so the window manager keeps the position.
    xcb_icccm_size_hints_set_position(&hints, 1, origin ? origin->x : 0, origin ? origin->y : 0);
    if (!_resizable) {
        const PhysicalSize size = currentSize();
        xcb_icccm_size_hints_set_min_size(&hints, size.width, size.height);
        xcb_icccm_size_hints_set_max_size(&hints, size.width, size.height);
    } else {
        const PhysicalSize minimum = _limits.minimum ? toPhysical(*_limits.minimum, scale) : PhysicalSize{1, 1};
        const PhysicalSize maximum = _limits.maximum ? toPhysical(*_limits.maximum, scale)
                                                     : PhysicalSize{largestSize, largestSize};
        // A minimum that comes out as 0 is raised to 1, as X allows no empty window.
        xcb_icccm_size_hints_set_min_size(&hints, std::max(1, minimum.width), std::max(1, minimum.height));
        // The maximum is never announced below the minimum: a minimum of 520 x 640 with a maximum
        // of 490 x 185 gives 520 x 640 for both.
        xcb_icccm_size_hints_set_max_size(&hints, std::max(minimum.width, maximum.width),
                                          std::max(minimum.height, maximum.height));
    }
    xcb_icccm_set_wm_normal_hints(_registrar.connection().get(), _registrar.topLevelWindow(), &hints);
}

}  // namespace plugins
