#include "raster/rounded_box_coverage_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace raster {

std::size_t RoundedBoxCoverageCache::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = 0;
    for (std::uint64_t v : k.bits) h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

const RoundedBoxCoverage* RoundedBoxCoverageCache::find(const RoundedRect& shape) {
    if (shape.empty()) return nullptr;
    const double ax = std::floor(shape.left);
    const double ay = std::floor(shape.top);
    // Every row costs bytes, and the rows through the corners as many as the radius: a shape
    // whose coverage would not fit a quarter of the budget is filled directly instead.
    const double rows = std::ceil(shape.bottom) - ay;
    const double columns = std::ceil(shape.right) - ax;
    const double widestEnd = std::max({shape.radii[0], shape.radii[1], shape.radii[2], shape.radii[3]}) + 2;
    const double estimate = rows * (sizeof(RoundedBoxCoverage::Row) + 2 * widestEnd);
    if (!(estimate <= _kept.budget() / 4) || !(columns < 1e9) || !(std::abs(shape.left) < RoundedRect::maxAnchor) ||
        !(std::abs(shape.top) < RoundedRect::maxAnchor)) {
        return nullptr;
    }
    // `+ 0.0` makes -0 into +0, which the shape treats alike.
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v + 0.0); };
    const Key key{{bits(shape.left - ax), bits(shape.right - ax), bits(shape.top - ay), bits(shape.bottom - ay),
                   bits(shape.radii[0]), bits(shape.radii[1]), bits(shape.radii[2]), bits(shape.radii[3])}};
    if (const RoundedBoxCoverage* kept = _kept.find(key)) return kept;
    RoundedBoxCoverage coverage = RoundedBoxCoverage::build(shape);
    ++_builds;
    if (coverage.byteSize() > _kept.budget() / 4) {
        // Too costly to keep (a long edge all the way down): the caller fills directly.
        return nullptr;
    }
    return &_kept.insert(key, std::move(coverage));
}

}  // namespace raster
