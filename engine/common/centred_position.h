// The rule that centres a window on the display under the pointer: the one the interface follows
// at start and the hosts follow when a later start summons the running keyboard. Pure and in one
// unit for every display, so each side hands it its own coordinates and gets the same answer: the
// interface its logical pixels, a host its physical ones (whole, so exact as doubles), as logical
// pixels at a scale of 1.
#pragma once

#include <span>

#include "common/geometry.h"

namespace common {

struct CentringDisplay {
    LogicalRect visible;  // without task bars
    LogicalSize full;     // the display's whole extent
};

// The display under the pointer: the first of `displays` whose rectangle (its visible-area origin
// with the display's full width and height, half-open) contains it, else `primary`.
inline const CentringDisplay& pointerDisplay(std::span<const CentringDisplay> displays, const CentringDisplay& primary,
                                             LogicalPoint pointer) {
    for (const CentringDisplay& d : displays) {
        if (pointer.x >= d.visible.x && pointer.x < d.visible.x + d.full.width && pointer.y >= d.visible.y &&
            pointer.y < d.visible.y + d.full.height) {
            return d;
        }
    }
    return primary;
}

// Centred in the visible area of pointerDisplay: on each axis visible start + visible extent / 2
// - window extent / 2.
inline LogicalPoint centredPosition(std::span<const CentringDisplay> displays, const CentringDisplay& primary,
                                    LogicalPoint pointer, LogicalSize window) {
    const CentringDisplay& chosen = pointerDisplay(displays, primary, pointer);
    return {chosen.visible.x + chosen.visible.width / 2 - window.width / 2,
            chosen.visible.y + chosen.visible.height / 2 - window.height / 2};
}

}  // namespace common
