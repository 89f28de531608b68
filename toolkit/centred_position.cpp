#include "toolkit/centred_position.h"

namespace toolkit {

Offset centredPosition(const std::vector<Display>& displays, const Display& primary, Offset pointer,
                       Size windowSize) {
    const Display* chosen = &primary;
    for (const Display& d : displays) {
        // The visible area's origin with the display's full extent.
        const Rect area{d.visible.x, d.visible.y, d.bounds.width, d.bounds.height};
        if (area.contains(pointer)) {
            chosen = &d;
            break;
        }
    }
    const Rect& v = chosen->visible;
    return {v.x + v.width / 2 - windowSize.width / 2, v.y + v.height / 2 - windowSize.height / 2};
}

}  // namespace toolkit
