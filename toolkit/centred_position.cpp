/*
 * Converts the toolkit's display, pointer and window types to the plain ones that
 * common::centredPosition takes, leaves the choice of display and the arithmetic to it, and
 * converts its answer back.
 */
#include "toolkit/centred_position.h"

#include "common/centred_position.h"

namespace toolkit {

namespace {

common::CentringDisplay centringDisplay(const Display& d) {
    // Carries the whole visible rectangle but just the size of the bounds; the bounds' origin is
    // dropped.
    return {{d.visible.x, d.visible.y, d.visible.width, d.visible.height}, {d.bounds.width, d.bounds.height}};
}

}  // namespace

Offset centredPosition(const std::vector<Display>& displays, const Display& primary, Offset pointer, Size windowSize) {
    std::vector<common::CentringDisplay> areas;
    areas.reserve(displays.size());
    for (const Display& d : displays) areas.push_back(centringDisplay(d));
    const common::LogicalPoint p = common::centredPosition(areas, centringDisplay(primary), {pointer.x, pointer.y},
                                                           {windowSize.width, windowSize.height});
    return {p.x, p.y};
}

}  // namespace toolkit
