/*
 * Fits a window into one monitor's work area, in physical pixels. The window's current rectangle
 * picks the area, by largest overlap or else by distance, and each axis is then shrunk and shifted
 * on its own. PositionBeforeFit remembers one shift between fits: startOf gives the rectangle to
 * fit from, and resized, given that start and the placed result, records the shift for the next
 * startOf.
 */
#include "work_area_fit.h"

#include <algorithm>

#include "placeable_monitors.h"
#include "window_geometry.h"

namespace plugins {

using common::PhysicalRect;
using common::PhysicalSize;

namespace {

// The length of [start, end), 0 when it is empty; in 64 bits, as far-apart edges may not fit an int.
long long spanLength(int start, int end) { return std::max(0LL, static_cast<long long>(end) - start); }

long long overlap(const PhysicalRect& a, const PhysicalRect& b) {
    return spanLength(std::max(a.left, b.left), std::min(a.right, b.right)) *
           spanLength(std::max(a.top, b.top), std::min(a.bottom, b.bottom));
}

// Squared distance between the nearest points of two rectangles; 0 when they touch.
long long distanceSquared(const PhysicalRect& a, const PhysicalRect& b) {
    // Sides that overlap on an axis give 0 there; gaps of 30 and 40 give 2500.
    const long long dx = std::max(spanLength(a.right, b.left), spanLength(b.right, a.left));
    const long long dy = std::max(spanLength(a.bottom, b.top), spanLength(b.bottom, a.top));
    return dx * dx + dy * dy;
}

// Start and extent on one axis, inside [workStart, workEnd) as far as `smallest` lets it.
void fitAxis(int& start, int& extent, int workStart, int workEnd, int smallest) {
    // In [0, 1920), start 1800 with extent 490 moves to 1430. In [0, 400) with `smallest` 490, the
    // extent stays 490 and the start becomes 0: the outer max keeps the start edge inside and lets
    // the far end run over.
    extent = std::max(std::min(extent, workEnd - workStart), std::min(extent, smallest));
    start = std::max(std::min(start, workEnd - extent), workStart);
}

}  // namespace

std::optional<PhysicalRect> workAreaOf(const PhysicalRect& window, std::span<const PhysicalRect> workAreas) {
    const PhysicalRect* best = nullptr;
    long long bestOverlap = 0;
    for (const PhysicalRect& area : workAreas) {
        if (area.width() <= 0 || area.height() <= 0) continue;
        const long long shared = overlap(window, area);
        // Strictly greater, so a tie keeps the earlier area and no overlap leaves `best` null for
        // the distance pass.
        if (shared > bestOverlap) {
            best = &area;
            bestOverlap = shared;
        }
    }
    if (!best) {
        long long nearest = 0;
        for (const PhysicalRect& area : workAreas) {
            if (area.width() <= 0 || area.height() <= 0) continue;
            const long long distance = distanceSquared(window, area);
            if (!best || distance < nearest) {
                best = &area;
                nearest = distance;
            }
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

PhysicalSize keyboardSizeAt(double scale) { return toPhysical({keyboardWidth, keyboardHeight}, scale); }

PhysicalRect fitIntoWorkArea(const PhysicalRect& window, PhysicalSize wanted, std::span<const PhysicalRect> workAreas,
                             PhysicalSize smallest) {
    int left = window.left, top = window.top;
    int width = std::max(0, wanted.width), height = std::max(0, wanted.height);
    if (const std::optional<PhysicalRect> work = workAreaOf(window, workAreas)) {
        fitAxis(left, width, work->left, work->right, smallest.width);
        fitAxis(top, height, work->top, work->bottom, smallest.height);
    }
    return {left, top, left + width, top + height};
}

PhysicalSize minimumWithinWorkArea(PhysicalSize minimum, const PhysicalRect& workArea, PhysicalSize smallest) {
    const auto side = [](int wanted, int work, int least) {
        // For a wanted 640 and a least of 490, a work side of 600 gives 600 and one of 400 gives
        // 490; the result never exceeds `wanted`.
        return std::max(std::min(wanted, std::max(0, work)), std::min(wanted, least));
    };
    return {side(minimum.width, workArea.width(), smallest.width),
            side(minimum.height, workArea.height(), smallest.height)};
}

PhysicalRect PositionBeforeFit::startOf(const PhysicalRect& current) const {
    // A window that is no longer where the last fit put it has moved since, so its own position
    // counts.
    if (!_move || current.left != _move->toLeft || current.top != _move->toTop) return current;
    // Only the position goes back, the size stays current: after a shift from 1800 to 1400, a
    // window still at 1400 starts from 1800 again.
    return {_move->fromLeft, _move->fromTop, _move->fromLeft + current.width(), _move->fromTop + current.height()};
}

void PositionBeforeFit::resized(const PhysicalRect& start, const PhysicalRect& placed) {
    if (placed.left == start.left && placed.top == start.top) {
        _move.reset();
    } else {
        _move = Move{start.left, start.top, placed.left, placed.top};
    }
}

}  // namespace plugins
