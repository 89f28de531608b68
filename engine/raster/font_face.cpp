#include "raster/font_face.h"

#include <algorithm>

#include "raster/font_structure_check.h"

// stb_truetype is compiled here and nowhere else; its functions stay private to this file.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#elif defined(_MSC_VER)
#pragma warning(push, 0)
#endif
#define STBTT_STATIC
// Release builds drop stb_truetype's asserts anyway; its rasteriser asserts on float rounding
// that a glyph drawn outside its own box can reach, and a font file must never stop the program.
#define STBTT_assert(x) ((void)0)
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#elif defined(_MSC_VER)
#pragma warning(pop)
#endif

namespace raster {

namespace {

// Large enough for the biggest system collections (CJK .ttc files), small enough to refuse junk.
constexpr std::uintmax_t maxFontFileBytes = 128u * 1024u * 1024u;

}  // namespace

FontFace::~FontFace() = default;

common::Result<std::unique_ptr<FontFace>, std::string> FontFace::load(const std::string& path, std::string family,
                                                                      int weight, std::uint32_t id) {
    auto file = FileBytes::open(path, maxFontFileBytes);
    if (!file.ok()) return common::Unexpected(std::move(file).error());
    std::unique_ptr<FontFace> face(new FontFace());
    face->_file = std::move(file).value();
    if (auto ready = face->start(face->_file->bytes(), std::move(family), weight, id); !ready.ok()) {
        return common::Unexpected(path + ": " + ready.error());
    }
    return face;
}

common::Result<std::unique_ptr<FontFace>, std::string> FontFace::fromBytes(std::vector<unsigned char> bytes,
                                                                           std::string family, int weight,
                                                                           std::uint32_t id) {
    std::unique_ptr<FontFace> face(new FontFace());
    face->_ownBytes = std::move(bytes);
    if (auto ready = face->start(face->_ownBytes, std::move(family), weight, id); !ready.ok()) {
        return common::Unexpected(std::move(ready).error());
    }
    return face;
}

common::Result<void, std::string> FontFace::start(std::span<const unsigned char> data, std::string family, int weight,
                                                  std::uint32_t id) {
    const auto offset = checkFontStructure(data);
    if (!offset.ok()) return common::Unexpected(offset.error());
    _info = std::make_unique<stbtt_fontinfo>();
    if (!stbtt_InitFont(_info.get(), data.data(), *offset)) {
        return common::Unexpected(std::string("not a usable font (missing tables)"));
    }
    _family = std::move(family);
    _weight = weight;
    _id = id;
    stbtt_GetFontVMetrics(_info.get(), &_metrics.ascent, &_metrics.descent, &_metrics.lineGap);
    if (_metrics.ascent - _metrics.descent <= 0) return common::Unexpected(std::string("font has no vertical metrics"));
    return {};
}

bool FontFace::isGlyph(int glyph) const { return glyph >= 0 && glyph < _info->numGlyphs; }

int FontFace::glyphIndex(char32_t codePoint) const {
    // stb_truetype takes the code point as a signed int: beyond Unicode it would index backwards.
    if (codePoint > 0x10FFFF) return 0;
    const int glyph = stbtt_FindGlyphIndex(_info.get(), static_cast<int>(codePoint));
    // A character map pointing past the last glyph would send stb_truetype out of its tables.
    return glyph > 0 && isGlyph(glyph) ? glyph : 0;
}

double FontFace::scaleForEm(double emPixels) const {
    return stbtt_ScaleForMappingEmToPixels(_info.get(), static_cast<float>(emPixels));
}

int FontFace::advance(int glyph) const {
    if (!isGlyph(glyph)) glyph = 0;
    int advance = 0;
    int leftBearing = 0;
    stbtt_GetGlyphHMetrics(_info.get(), glyph, &advance, &leftBearing);
    return advance;
}

int FontFace::kerning(int leftGlyph, int rightGlyph) const {
    if (!isGlyph(leftGlyph) || !isGlyph(rightGlyph)) return 0;
    return stbtt_GetGlyphKernAdvance(_info.get(), leftGlyph, rightGlyph);
}

GlyphBounds FontFace::bounds(int glyph) const {
    GlyphBounds b;
    if (!isGlyph(glyph)) return b;
    if (!stbtt_GetGlyphBox(_info.get(), glyph, &b.left, &b.bottom, &b.right, &b.top)) return {};
    return b;
}

GlyphImage FontFace::rasterize(int glyph, double scale, double shiftX) const {
    GlyphImage image;
    if (!isGlyph(glyph)) glyph = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const auto s = static_cast<float>(scale);
    const auto shift = static_cast<float>(shiftX);
    stbtt_GetGlyphBitmapBoxSubpixel(_info.get(), glyph, s, s, shift, 0.0f, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return image;  // an empty glyph such as the space
    image.width = x1 - x0;
    image.height = y1 - y0;
    image.left = x0;
    image.top = y0;
    image.coverage.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    stbtt_MakeGlyphBitmapSubpixel(_info.get(), image.coverage.data(), image.width, image.height, image.width, s, s,
                                  shift, 0.0f, glyph);
    return image;
}

}  // namespace raster
