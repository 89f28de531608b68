// Rasterised glyphs kept between frames, least recently used evicted past a byte budget.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/byte_budget_cache.h"
#include "raster/glyph_image.h"

namespace raster {

struct GlyphKey {
    std::uint32_t faceId = 0;
    std::uint32_t glyph = 0;
    std::uint32_t pixelSize64 = 0;  // em size in 1/64 device pixel
    Emboldening emboldening = Emboldening::none;
    std::uint8_t subpixelX = 0;  // horizontal offset bucket

    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const;
};

struct GlyphCacheStats {
    std::size_t entries = 0;
    std::size_t bytes = 0;
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
    std::uint64_t evictions = 0;
};

class GlyphCache {
public:
    static constexpr std::size_t defaultBudgetBytes = 4u * 1024u * 1024u;

    explicit GlyphCache(std::size_t budgetBytes = defaultBudgetBytes) : _kept(budgetBytes) {}

    // The cached image, or null (counted as a miss). A hit becomes the most recently used.
    const GlyphImage* find(const GlyphKey& key);
    // Stores `image` and returns it. Nothing is evicted here, so pointers handed out since the
    // last trim() stay valid while one line of text is laid out.
    const GlyphImage* insert(const GlyphKey& key, GlyphImage image);
    // Evicts least recently used glyphs until the cache is within its budget.
    void trim();
    void clear();
    const GlyphCacheStats& stats() const { return _stats; }

private:
    void countKept();

    ByteBudgetCache<GlyphKey, GlyphImage, GlyphKeyHash> _kept;
    GlyphCacheStats _stats;
};

}  // namespace raster
