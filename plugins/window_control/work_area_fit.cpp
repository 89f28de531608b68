#include "work_area_fit.h"

#include <algorithm>

namespace plugins {
namespace {

long long overlap(const PhysicalRect& a, const PhysicalRect& b) {
    const long long width = std::max(0L, std::min(a.right, b.right) - std::max(a.left, b.left));
    const long long height = std::max(0L, std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
    return width * height;
}

// Squared distance between the nearest points of two rectangles; 0 when they touch.
long long distanceSquared(const PhysicalRect& a, const PhysicalRect& b) {
    const long long dx = std::max({0L, b.left - a.right, a.left - b.right});
    const long long dy = std::max({0L, b.top - a.bottom, a.top - b.bottom});
    return dx * dx + dy * dy;
}

// Start and extent on one axis, inside [workStart, workEnd).
void fitAxis(long& start, long& extent, long workStart, long workEnd) {
    extent = std::min(extent, workEnd - workStart);
    start = std::max(std::min(start, workEnd - extent), workStart);
}

}  // namespace

std::optional<PhysicalRect> workAreaOf(const PhysicalRect& window, std::span<const PhysicalRect> workAreas) {
    const PhysicalRect* best = nullptr;
    long long bestOverlap = 0;
    for (const PhysicalRect& area : workAreas) {
        if (area.width() <= 0 || area.height() <= 0) continue;
        const long long shared = overlap(window, area);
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

PhysicalRect fitIntoWorkArea(const PhysicalRect& window, PhysicalSize wanted, std::span<const PhysicalRect> workAreas) {
    long left = window.left, top = window.top;
    long width = std::max(0, wanted.width), height = std::max(0, wanted.height);
    if (const std::optional<PhysicalRect> work = workAreaOf(window, workAreas)) {
        fitAxis(left, width, work->left, work->right);
        fitAxis(top, height, work->top, work->bottom);
    }
    return {left, top, left + width, top + height};
}

PhysicalSize minimumWithinWorkArea(PhysicalSize minimum, const PhysicalRect& workArea) {
    return {static_cast<int>(std::min<long>(minimum.width, std::max(0L, workArea.width()))),
            static_cast<int>(std::min<long>(minimum.height, std::max(0L, workArea.height())))};
}

PhysicalRect PositionBeforeFit::startOf(const PhysicalRect& current) const {
    if (!_move || current.left != _move->toLeft || current.top != _move->toTop) return current;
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
