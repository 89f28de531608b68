// Keeping the window inside the work area of its monitor when its size changes, and putting it
// back where it stood once it shrinks again. Pure: no Win32.
#pragma once

#include <optional>
#include <span>

#include "monitor_description.h"
#include "window_geometry.h"

namespace plugins {

// The work area the window is on: the one it overlaps most; when it overlaps none (it was
// dragged off every screen), the nearest. Empty areas count for nothing.
std::optional<PhysicalRect> workAreaOf(const PhysicalRect& window, std::span<const PhysicalRect> workAreas);

// The window at the wanted size, its top-left moved only as far as needed for it to end wholly
// inside its work area. On an axis where the work area is shorter than wanted, the window takes
// the work area's extent. Without any work area the window keeps its top-left.
PhysicalRect fitIntoWorkArea(const PhysicalRect& window, PhysicalSize wanted, std::span<const PhysicalRect> workAreas);

// A minimum size no larger than the work area: Windows applies the minimum to every resize, so a
// larger one would undo the fit.
PhysicalSize minimumWithinWorkArea(PhysicalSize minimum, const PhysicalRect& workArea);

// Remembers where the window stood before a fit moved it, so that the resize which shrinks it
// back (closing help) returns it there; once the window has been moved by anything else (the
// user dragged it), it stays where it was put and only the fit applies.
class PositionBeforeFit {
public:
    // The rectangle a resize starts from: the current one, or, while the window still stands
    // where the last fit put it, the current size at the top-left it had before that fit.
    PhysicalRect startOf(const PhysicalRect& current) const;
    // A resize started at `start` and ended at `placed`.
    void resized(const PhysicalRect& start, const PhysicalRect& placed);
    void forget() { _move.reset(); }

private:
    struct Move {
        long fromLeft, fromTop, toLeft, toTop;
    };
    std::optional<Move> _move;
};

}  // namespace plugins
