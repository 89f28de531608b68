// The rule that centres a window on the display under the pointer: the one the interface follows
// at start and the hosts follow when a later start summons the running keyboard. Pure and in one
// unit for every display, so each side hands it its own coordinates and gets the same answer.
#pragma once

#include <span>

namespace common {

struct CentringDisplay {
    // The visible area (without task bars) and the display's full extent.
    double visibleX = 0;
    double visibleY = 0;
    double visibleWidth = 0;
    double visibleHeight = 0;
    double fullWidth = 0;
    double fullHeight = 0;
};

struct CentredPoint {
    double x = 0;
    double y = 0;
};

// The display is the first of `displays` whose rectangle (its visible-area origin with the
// display's full width and height, half-open) contains the pointer, else `primary`. On each axis
// the position is visible start + visible extent / 2 - window extent / 2.
inline CentredPoint centredPosition(std::span<const CentringDisplay> displays, const CentringDisplay& primary,
                                    double pointerX, double pointerY, double windowWidth, double windowHeight) {
    const CentringDisplay* chosen = &primary;
    for (const CentringDisplay& d : displays) {
        if (pointerX >= d.visibleX && pointerX < d.visibleX + d.fullWidth && pointerY >= d.visibleY &&
            pointerY < d.visibleY + d.fullHeight) {
            chosen = &d;
            break;
        }
    }
    return {chosen->visibleX + chosen->visibleWidth / 2 - windowWidth / 2,
            chosen->visibleY + chosen->visibleHeight / 2 - windowHeight / 2};
}

}  // namespace common
