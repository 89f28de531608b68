// Rounded-box coverage kept between frames: a keyboard fills the same few key shapes at the
// same places frame after frame. Least recently used entries go past a byte budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "raster/rounded_box_coverage.h"
#include "raster/rounded_rect.h"

namespace raster {

class RoundedBoxCoverageCache {
public:
    static constexpr std::size_t defaultBudgetBytes = 512u * 1024u;

    explicit RoundedBoxCoverageCache(std::size_t budgetBytes = defaultBudgetBytes) : _budget(budgetBytes) {}

    // The coverage of `shape` relative to its anchor (anchorColumn, anchorRow): kept, or built
    // and kept. Shapes equal up to a move by whole pixels share one entry. Null when the shape
    // is empty or its coverage would take more than a quarter of the budget. The pointer is
    // valid until the next call.
    const RoundedBoxCoverage* find(const RoundedRect& shape);

    std::size_t bytes() const { return _bytes; }
    std::size_t entries() const { return _entries.size(); }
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
    struct Entry {
        Key key;
        RoundedBoxCoverage coverage;
    };

    std::size_t _budget;
    std::size_t _bytes = 0;
    std::uint64_t _builds = 0;
    std::list<Entry> _entries;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> _index;
};

}  // namespace raster
