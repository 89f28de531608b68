// Rounded-box coverage kept between frames: a keyboard fills the same few key shapes at the
// same places frame after frame. Least recently used entries go past a byte budget.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/byte_budget_cache.h"
#include "raster/rounded_box_coverage.h"
#include "raster/rounded_rect.h"

namespace raster {

class RoundedBoxCoverageCache {
public:
    static constexpr std::size_t defaultBudgetBytes = 512u * 1024u;

    explicit RoundedBoxCoverageCache(std::size_t budgetBytes = defaultBudgetBytes) : _kept(budgetBytes) {}

    // The coverage of `shape` relative to its anchor (anchorColumn, anchorRow): kept, or built
    // and kept. Shapes equal up to a move by whole pixels share one entry. Null when the shape
    // is empty or its coverage would take more than a quarter of the budget. The pointer is
    // valid until the next call.
    const RoundedBoxCoverage* find(const RoundedRect& shape);

    std::size_t bytes() const { return _kept.bytes(); }
    std::size_t entries() const { return _kept.entries(); }
    std::uint64_t builds() const { return _builds; }

private:
    // The shape within its anchor pixel, exactly: the doubles' bits.
    struct Key {
        std::uint64_t bits[8];
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };

    ByteBudgetCache<Key, RoundedBoxCoverage, KeyHash> _kept;
    std::uint64_t _builds = 0;
};

}  // namespace raster
