// Lays out one line of text with the faces of a FontSystem: decodes it, asks the Unicode data
// what each code point does (draws, only advances, takes no room, or sits on the letter
// before it), picks a face glyph by glyph, kerns, and turns the line into rasterised glyphs
// at a device-pixel ratio, kept in a glyph cache between frames. Measuring and drawing go
// through the same shaping, so text lands where layout measured it. Lines are broken by the
// interface before they reach here. Used on the interface loop thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine_api.h"
#include "raster/font_system.h"
#include "raster/glyph_cache.h"
#include "raster/unicode_data.h"

namespace raster {

struct ShapedGlyph {
    FaceChoice choice;
    int glyph = 0;
    double x = 0;  // pen position from the start of the line, logical pixels
};

struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;  // only what draws: no whitespace, nothing zero-width
    EngineTextMetrics metrics{};      // of the face chosen for the style, logical pixels
};

// A glyph ready to blend: its image and the device pixel of the image's top-left corner.
struct PlacedGlyph {
    const GlyphImage* image = nullptr;
    int left = 0;
    int top = 0;
};

class TextLayout {
public:
    // Text larger than this (device pixels per em) is refused: its glyph images would be huge.
    static constexpr double maxDevicePixelSize = 1024.0;

    // Both are borrowed and must outlive the layout.
    TextLayout(const FontSystem& fonts, const UnicodeData& unicode);

    // Decodes and shapes one line at the style's logical size into `out` (reused between calls,
    // so that a line costs no allocation). Fails when no font is loaded or the style's size is
    // not a finite, non-negative number.
    common::Result<void, std::string> shape(const char* utf8, std::size_t length, const EngineTextStyle& style,
                                            ShapedLine& out);
    common::Result<EngineTextMetrics, std::string> measure(const char* utf8, std::size_t length,
                                                           const EngineTextStyle& style);
    // Shapes and rasterises one line whose line box starts at logical (x, y), for a device-pixel
    // ratio; the images stay valid until the next call. Fails when nothing can be drawn.
    common::Result<void, std::string> place(const char* utf8, std::size_t length, const EngineTextStyle& style,
                                            double x, double y, double pixelRatio, std::vector<PlacedGlyph>& out);

    const FontSystem& fonts() const { return _fonts; }
    const GlyphCacheStats& glyphCacheStats() const { return _cache.stats(); }
    // Forgets every rasterised glyph (the next frame draws them anew).
    void dropCachedGlyphs() { _cache.clear(); }

private:
    const FontSystem& _fonts;
    const UnicodeData& _unicode;
    GlyphCache _cache;
    std::uint64_t _cachedGeneration;    // the fonts' generation the cached glyphs belong to
    std::vector<char32_t> _codePoints;  // kept between calls so that a line costs no allocation
    ShapedLine _line;
};

}  // namespace raster
