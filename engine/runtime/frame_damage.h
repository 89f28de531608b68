// The parts of a frame that differ from the frame presented before it.
#pragma once

#include <vector>

#include "common/geometry.h"

namespace runtime {

struct FrameDamage {
    // Every pixel may have changed (the first frame, a new size or ratio, new fonts, a forced
    // redraw): `rects` is then empty.
    bool full = true;
    // Otherwise the changed pixels lie in these disjoint rectangles (physical pixels, inside the
    // frame); none at all when the frame shows what the last one showed.
    std::vector<common::PhysicalRect> rects;

    static FrameDamage everything() { return {}; }
    static FrameDamage only(std::vector<common::PhysicalRect> rects) { return {false, std::move(rects)}; }
};

}  // namespace runtime
