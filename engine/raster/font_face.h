// One TrueType/OpenType face read from a file: glyph lookup, metrics and rasterisation.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "raster/file_bytes.h"
#include "raster/glyph_image.h"

struct stbtt_fontinfo;

namespace raster {

// Vertical metrics in font units; descent is negative (below the baseline) as fonts store it.
struct FontVerticalMetrics {
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
};

// A glyph's ink box in font units (y up); all zero for a glyph without outline.
struct GlyphBounds {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
};

class FontFace {
public:
    // Reads and checks the font file at `path` (UTF-8); the failure names the file and what is wrong.
    static common::Result<std::unique_ptr<FontFace>, std::string> load(const std::string& path, std::string family,
                                                                       int weight, std::uint32_t id);
    // The same from bytes in memory (the fuzz target, tests); the failure says what is wrong.
    static common::Result<std::unique_ptr<FontFace>, std::string> fromBytes(std::vector<unsigned char> bytes,
                                                                            std::string family, int weight,
                                                                            std::uint32_t id);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& family() const { return _family; }
    int weight() const { return _weight; }
    // Unique among all faces a FontSystem ever loaded; keys the glyph cache.
    std::uint32_t id() const { return _id; }

    // 0 when the face has no glyph for `codePoint`.
    int glyphIndex(char32_t codePoint) const;
    // Scale from font units to pixels for an em of `emPixels`.
    double scaleForEm(double emPixels) const;
    const FontVerticalMetrics& verticalMetrics() const { return _metrics; }
    int advance(int glyph) const;                      // font units
    int kerning(int leftGlyph, int rightGlyph) const;  // font units
    GlyphBounds bounds(int glyph) const;
    // Rasterises `glyph` at `scale`, shifted right by `shiftX` (0..1) pixels.
    GlyphImage rasterize(int glyph, double scale, double shiftX) const;

private:
    FontFace() = default;
    // Checks `data` (held by the face) and readies stb_truetype on it.
    common::Result<void, std::string> start(std::span<const unsigned char> data, std::string family, int weight,
                                            std::uint32_t id);
    bool isGlyph(int glyph) const;

    // What stb_truetype reads, for the life of the face: a file, or bytes handed over.
    std::unique_ptr<FileBytes> _file;
    std::vector<unsigned char> _ownBytes;
    std::unique_ptr<stbtt_fontinfo> _info;
    std::string _family;
    int _weight = 400;
    std::uint32_t _id = 0;
    FontVerticalMetrics _metrics;
};

}  // namespace raster
