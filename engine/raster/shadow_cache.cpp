/*
 * Gives shapes that differ only by a whole-pixel move one shared blurred mask. find() splits a
 * shape's position into a whole-pixel anchor, returned as (dx, dy), and a fraction in eighths that
 * goes into the key with the sizes, radii and sigma. A key already kept answers at once; otherwise
 * buildShadowMask() renders the shape near the origin and the result is stored under the byte
 * budget.
 */
#include "raster/shadow_cache.h"

#include <cmath>

#include "raster/shadow_mask.h"

namespace raster {

using common::PhysicalRect;

namespace {

// Masks above this many pixels are built for the visible part only, frame by frame.
constexpr double maxCachedPixels = 512.0 * 512.0;
// Anchors beyond this would not fit an int once offset; such shapes are off every bitmap anyway.
constexpr double maxAnchor = 1e8;

}  // namespace

std::size_t ShadowCache::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = static_cast<std::uint64_t>(k.width64);
    for (std::int64_t v : {k.height64, k.sigma64, k.radii64[0], k.radii64[1], k.radii64[2], k.radii64[3],
                           static_cast<std::int64_t>(k.fractionX8), static_cast<std::int64_t>(k.fractionY8)}) {
        h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(v);
    }
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

const CoverageMask* ShadowCache::find(const RoundedRect& shape, double sigma, int& dx, int& dy) {
    const double width = shape.right - shape.left;
    const double height = shape.bottom - shape.top;
    const double reach = 3 * sigma + 2;
    // The comparisons are negated so that NaN fails them too and never reaches the conversions to
    // integers below. A 100 × 40 shape with sigma 4 has reach 14, so it counts as 128 × 68 = 8704
    // pixels and is kept.
    if (!(sigma > 0) || shape.empty() || !(std::abs(shape.left) < maxAnchor) || !(std::abs(shape.top) < maxAnchor) ||
        !((width + 2 * reach) * (height + 2 * reach) <= maxCachedPixels)) {
        return nullptr;
    }
    double anchorX = std::floor(shape.left);
    double anchorY = std::floor(shape.top);
    int fractionX8 = static_cast<int>(std::lround((shape.left - anchorX) * 8));
    int fractionY8 = static_cast<int>(std::lround((shape.top - anchorY) * 8));
    // A fraction can round up to a whole pixel: left = 9.97 gives anchor 9 and 8 eighths, which
    // becomes anchor 10 and fraction 0, the same key as a shape at exactly 10.
    if (fractionX8 == 8) {
        anchorX += 1;
        fractionX8 = 0;
    }
    if (fractionY8 == 8) {
        anchorY += 1;
        fractionY8 = 0;
    }
    dx = static_cast<int>(anchorX);
    dy = static_cast<int>(anchorY);

    auto q64 = [](double v) { return static_cast<std::int64_t>(std::llround(v * 64)); };
    const Key key{q64(width), q64(height),
                  q64(sigma), {q64(shape.radii[0]), q64(shape.radii[1]), q64(shape.radii[2]), q64(shape.radii[3])},
                  fractionX8, fractionY8};
    if (const CoverageMask* kept = _kept.find(key)) return kept;

    // Built in the anchor's frame, over every pixel the blur reaches.
    const double left = fractionX8 / 8.0;
    const double top = fractionY8 / 8.0;
    const RoundedRect local = RoundedRect::make(left, top, left + width, top + height, shape.radii);
    const int margin = static_cast<int>(std::ceil(reach));
    // The extra pixel on the right and bottom makes room for the fraction, up to 7/8, by which the
    // shape is shifted inside its own frame.
    const PhysicalRect everywhere{-margin, -margin, static_cast<int>(std::ceil(width)) + margin + 1,
                                  static_cast<int>(std::ceil(height)) + margin + 1};
    CoverageMask mask = buildShadowMask(local, sigma, everywhere);
    ++_builds;

    return &_kept.insert(key, std::move(mask));
}

}  // namespace raster
