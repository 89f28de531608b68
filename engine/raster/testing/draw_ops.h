// Draw operations built by hand, for the rasteriser's tests and benchmark.
#pragma once

#include <cstdint>

#include "engine_api.h"

namespace raster::testing {

inline EngineDrawOp boxOp(double x, double y, double w, double h, std::uint32_t fill, double radius = 0) {
    EngineDrawOp op{};
    op.kind = ENGINE_OP_BOX;
    op.x = x;
    op.y = y;
    op.width = w;
    op.height = h;
    for (double& r : op.radii) r = radius;
    op.fill = fill;
    return op;
}

}  // namespace raster::testing
