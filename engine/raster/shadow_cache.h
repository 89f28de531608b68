// Blurred shadow masks kept between frames: the keys of a keyboard cast the same few shadows
// frame after frame, and blurring is the costliest step of a frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/byte_budget_cache.h"
#include "raster/canvas.h"
#include "raster/rounded_rect.h"

namespace raster {

class ShadowCache {
public:
    static constexpr std::size_t defaultBudgetBytes = 2u * 1024u * 1024u;

    explicit ShadowCache(std::size_t budgetBytes = defaultBudgetBytes) : _kept(budgetBytes) {}

    // The mask of `shape` blurred by `sigma` (> 0), to be drawn moved by (dx, dy). The shape's
    // position is rounded to an eighth of a pixel, which no blurred edge shows. Null when the
    // shape is too large or too far out to be worth keeping: the caller then builds the mask
    // for the visible pixels only. The pointer is valid until the next call.
    const CoverageMask* find(const RoundedRect& shape, double sigma, int& dx, int& dy);

    std::size_t bytes() const { return _kept.bytes(); }
    std::uint64_t builds() const { return _builds; }

private:
    struct Key {
        std::int64_t width64, height64, sigma64;
        std::int64_t radii64[4];
        int fractionX8, fractionY8;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };

    ByteBudgetCache<Key, CoverageMask, KeyHash> _kept;
    std::uint64_t _builds = 0;
};

}  // namespace raster
