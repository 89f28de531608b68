#include "raster/font_face.h"

#include <algorithm>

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

std::uint32_t readU16(std::span<const unsigned char> d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) << 8 | d[at + 1];
}

std::uint32_t readU32(std::span<const unsigned char> d, std::size_t at) {
    return readU16(d, at) << 16 | readU16(d, at + 2);
}

struct TableRange {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool present = false;
};

// stb_truetype trusts the file's offsets, so the structure it walks is checked first: the
// table directory, the tables it needs, and the per-glyph tables against the glyph count.
// Returns the offset of the face's table directory, or what is wrong with the file.
common::Result<int, std::string> checkStructure(std::span<const unsigned char> d) {
    const std::size_t size = d.size();
    std::size_t face = 0;
    if (size >= 4 && d[0] == 't' && d[1] == 't' && d[2] == 'c' && d[3] == 'f') {
        // A collection: the first face's directory offset follows the header.
        if (size < 16 || readU32(d, 8) == 0) return common::Unexpected("truncated font collection header");
        face = readU32(d, 12);
    }
    if (face > size || size - face < 12) return common::Unexpected("truncated table directory");
    const std::uint32_t version = readU32(d, face);
    if (version != 0x00010000 && version != 0x74727565 /* 'true' */ && version != 0x4F54544F /* 'OTTO' */) {
        return common::Unexpected("not a TrueType or OpenType font");
    }
    const std::size_t numTables = readU16(d, face + 4);
    if ((size - face - 12) / 16 < numTables) return common::Unexpected("truncated table directory");
    TableRange cmap, head, hhea, hmtx, maxp, loca, glyf, cff;
    const struct {
        const char* tag;
        TableRange* range;
    } wanted[] = {{"cmap", &cmap}, {"head", &head}, {"hhea", &hhea}, {"hmtx", &hmtx},
                  {"maxp", &maxp}, {"loca", &loca}, {"glyf", &glyf}, {"CFF ", &cff}};
    for (std::size_t i = 0; i < numTables; ++i) {
        const std::size_t record = face + 12 + 16 * i;
        const std::size_t offset = readU32(d, record + 8);
        const std::size_t length = readU32(d, record + 12);
        for (const auto& w : wanted) {
            if (std::equal(w.tag, w.tag + 4, d.begin() + static_cast<std::ptrdiff_t>(record))) {
                if (offset > size || length > size - offset) {
                    return common::Unexpected(std::string("table '") + w.tag + "' lies outside the file");
                }
                *w.range = {offset, length, true};
            }
        }
    }
    if (!cmap.present || cmap.length < 4 || !head.present || head.length < 54 || !hhea.present || hhea.length < 36 ||
        !hmtx.present || !maxp.present || maxp.length < 6 || (!(glyf.present && loca.present) && !cff.present)) {
        return common::Unexpected("required tables missing or too short");
    }
    const std::size_t numGlyphs = readU16(d, maxp.offset + 4);
    const std::size_t longMetrics = readU16(d, hhea.offset + 34);
    if (longMetrics == 0 || longMetrics > numGlyphs ||
        hmtx.length < 4 * longMetrics + 2 * (numGlyphs - longMetrics)) {
        return common::Unexpected("horizontal metrics do not match the glyph count");
    }
    if (glyf.present && loca.present) {
        const bool longOffsets = readU16(d, head.offset + 50) != 0;
        if (loca.length < (numGlyphs + 1) * (longOffsets ? 4 : 2)) {
            return common::Unexpected("glyph locations do not match the glyph count");
        }
        for (std::size_t g = 0; g <= numGlyphs; ++g) {
            const std::size_t at = longOffsets ? readU32(d, loca.offset + 4 * g) : 2 * readU16(d, loca.offset + 2 * g);
            if (at > glyf.length) return common::Unexpected("a glyph lies outside the glyph table");
        }
    }
    return static_cast<int>(face);
}

}  // namespace

FontFace::~FontFace() = default;

common::Result<std::unique_ptr<FontFace>, std::string> FontFace::load(const std::string& path, std::string family,
                                                                     int weight, std::uint32_t id) {
    auto file = FileBytes::open(path, maxFontFileBytes);
    if (!file.ok()) return common::Unexpected(std::move(file).error());
    const std::span<const unsigned char> data = (*file)->bytes();
    const auto offset = checkStructure(data);
    if (!offset.ok()) return common::Unexpected(path + ": " + offset.error());
    std::unique_ptr<FontFace> face(new FontFace());
    face->_file = std::move(file).value();
    face->_info = std::make_unique<stbtt_fontinfo>();
    if (!stbtt_InitFont(face->_info.get(), data.data(), *offset)) {
        return common::Unexpected(path + ": not a usable font (missing tables)");
    }
    face->_family = std::move(family);
    face->_weight = weight;
    face->_id = id;
    stbtt_GetFontVMetrics(face->_info.get(), &face->_metrics.ascent, &face->_metrics.descent,
                          &face->_metrics.lineGap);
    if (face->_metrics.ascent - face->_metrics.descent <= 0) {
        return common::Unexpected(path + ": font has no vertical metrics");
    }
    return face;
}

int FontFace::glyphIndex(char32_t codePoint) const {
    const int glyph = stbtt_FindGlyphIndex(_info.get(), static_cast<int>(codePoint));
    // A character map pointing past the last glyph would send stb_truetype out of its tables.
    return glyph > 0 && glyph < _info->numGlyphs ? glyph : 0;
}

double FontFace::scaleForEm(double emPixels) const {
    return stbtt_ScaleForMappingEmToPixels(_info.get(), static_cast<float>(emPixels));
}

int FontFace::advance(int glyph) const {
    int advance = 0;
    int leftBearing = 0;
    stbtt_GetGlyphHMetrics(_info.get(), glyph, &advance, &leftBearing);
    return advance;
}

int FontFace::kerning(int leftGlyph, int rightGlyph) const {
    return stbtt_GetGlyphKernAdvance(_info.get(), leftGlyph, rightGlyph);
}

GlyphBounds FontFace::bounds(int glyph) const {
    GlyphBounds b;
    if (!stbtt_GetGlyphBox(_info.get(), glyph, &b.left, &b.bottom, &b.right, &b.top)) return {};
    return b;
}

GlyphImage FontFace::rasterize(int glyph, double scale, double shiftX) const {
    GlyphImage image;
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
