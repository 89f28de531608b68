#include "raster/glyph_cache.h"

namespace raster {

std::size_t GlyphKeyHash::operator()(const GlyphKey& k) const {
    std::uint64_t h = k.faceId;
    h = h * 0x9E3779B97F4A7C15ull + k.glyph;
    h = h * 0x9E3779B97F4A7C15ull + k.pixelSize64;
    h = h * 0x9E3779B97F4A7C15ull + (static_cast<std::uint64_t>(k.emboldening) << 8 | k.subpixelX);
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

const GlyphImage* GlyphCache::find(const GlyphKey& key) {
    const auto it = _index.find(key);
    if (it == _index.end()) {
        ++_stats.misses;
        return nullptr;
    }
    ++_stats.hits;
    _entries.splice(_entries.begin(), _entries, it->second);
    return &it->second->image;
}

const GlyphImage* GlyphCache::insert(const GlyphKey& key, GlyphImage image) {
    const auto it = _index.find(key);
    if (it != _index.end()) {
        _stats.bytes -= it->second->image.byteSize();
        it->second->image = std::move(image);
        _stats.bytes += it->second->image.byteSize();
        _entries.splice(_entries.begin(), _entries, it->second);
        return &it->second->image;
    }
    _entries.push_front(Entry{key, std::move(image)});
    _index.emplace(key, _entries.begin());
    _stats.bytes += _entries.front().image.byteSize();
    _stats.entries = _entries.size();
    return &_entries.front().image;
}

void GlyphCache::trim() {
    while (_stats.bytes > _budget && !_entries.empty()) {
        const Entry& last = _entries.back();
        _stats.bytes -= last.image.byteSize();
        _index.erase(last.key);
        _entries.pop_back();
        ++_stats.evictions;
    }
    _stats.entries = _entries.size();
}

void GlyphCache::clear() {
    _index.clear();
    _entries.clear();
    _stats.bytes = 0;
    _stats.entries = 0;
}

}  // namespace raster
