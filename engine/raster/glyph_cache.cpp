/*
 * Looks rasterised glyphs up in a store with a byte budget and keeps statistics beside it: lookups
 * count hits and misses, and each change to the store refreshes the byte and entry totals.
 */
#include "raster/glyph_cache.h"

namespace raster {

std::size_t GlyphKeyHash::operator()(const GlyphKey& k) const {
    std::uint64_t h = k.faceId;
    h = h * 0x9E3779B97F4A7C15ull + k.glyph;
    h = h * 0x9E3779B97F4A7C15ull + k.pixelSize64;
    h = h * 0x9E3779B97F4A7C15ull + (static_cast<std::uint64_t>(k.emboldening) << 8 | k.subpixelX);
    // Multiplication carries bits only upwards, so the high ones are folded down for tables that
    // index by the low bits.
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

const GlyphImage* GlyphCache::find(const GlyphKey& key) {
    const GlyphImage* kept = _kept.find(key);
    ++(kept ? _stats.hits : _stats.misses);
    return kept;
}

const GlyphImage* GlyphCache::insert(const GlyphKey& key, GlyphImage image) {
    const GlyphImage* kept = &_kept.insertKeepingOthers(key, std::move(image));
    countKept();
    return kept;
}

void GlyphCache::trim() {
    _stats.evictions += _kept.trim();
    countKept();
}

void GlyphCache::clear() {
    _kept.clear();
    countKept();
}

void GlyphCache::countKept() {
    _stats.bytes = _kept.bytes();
    _stats.entries = _kept.entries();
}

}  // namespace raster
