// Keeping the window inside the work area of its monitor when its size changes, and putting it
// back where it stood once it shrinks again. Pure: no Win32.
#pragma once

#include <optional>
#include <span>

#include "common/geometry.h"

namespace plugins {

// The work area the window is on: the one it overlaps most; when it overlaps none (it was
// dragged off every screen), the nearest. Empty areas count for nothing.
std::optional<common::PhysicalRect> workAreaOf(const common::PhysicalRect& window,
                                               std::span<const common::PhysicalRect> workAreas);

// The keyboard's own size (placeable_monitors.h) at `scale`: no fit makes the window smaller.
common::PhysicalSize keyboardSizeAt(double scale);

// The window at the wanted size, its top-left moved only as far as needed for it to end wholly
// inside its work area. On an axis where the work area is shorter than wanted, the window takes
// the work area's extent, but never less than `smallest` (nor more than wanted): a window still
// too large then stands at the work area's start, its title bar on the screen. Without any work
// area the window keeps its top-left.
common::PhysicalRect fitIntoWorkArea(const common::PhysicalRect& window, common::PhysicalSize wanted,
                                     std::span<const common::PhysicalRect> workAreas,
                                     common::PhysicalSize smallest = {});

// A minimum size no larger than the work area, nor smaller than `smallest`: Windows applies the
// minimum to every resize, so a larger one would undo the fit.
common::PhysicalSize minimumWithinWorkArea(common::PhysicalSize minimum, const common::PhysicalRect& workArea,
                                           common::PhysicalSize smallest = {});

// Remembers where the window stood before a fit moved it, so that the resize which shrinks it
// back (closing help) returns it there; once the window has been moved by anything else (the
// user dragged it), it stays where it was put and only the fit applies.
class PositionBeforeFit {
public:
    // The rectangle a resize starts from: the current one, or, while the window still stands
    // where the last fit put it, the current size at the top-left it had before that fit.
    common::PhysicalRect startOf(const common::PhysicalRect& current) const;
    // A resize started at `start` and ended at `placed`.
    void resized(const common::PhysicalRect& start, const common::PhysicalRect& placed);
    void forget() { _move.reset(); }

private:
    struct Move {
        int fromLeft, fromTop, toLeft, toTop;
    };
    std::optional<Move> _move;
};

}  // namespace plugins
