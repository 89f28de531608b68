#include "raster/text_layout.h"

#include <array>
#include <cmath>

#include "common/utf8.h"

namespace raster {

namespace {

// Semi-bold thickens each stroke by about a fortieth of the em in all: heavier than regular,
// still lighter than the bold face; a bold made from a regular face takes twice that.
double emboldeningRadius(Emboldening emboldening, double pixelSize) {
    switch (emboldening) {
        case Emboldening::none:
            return 0;
        case Emboldening::semiBold:
            return pixelSize / 80;
        case Emboldening::bold:
            return pixelSize / 40;
    }
    return 0;
}

}  // namespace

TextLayout::TextLayout(const FontSystem& fonts, const UnicodeData& unicode)
    : _fonts(fonts), _unicode(unicode), _cachedGeneration(fonts.generation()) {}

common::Result<void, std::string> TextLayout::shape(const char* utf8, std::size_t length, const EngineTextStyle& style,
                                                    ShapedLine& out) {
    out.glyphs.clear();
    out.metrics = {};
    if (!std::isfinite(style.size) || style.size < 0)
        return common::Unexpected("text size is not a non-negative number");
    // The fallbacks are looked at only for a character the faces before them lack: a face that
    // draws nothing here is never read.
    std::array<FaceChoice, 3> chain{};
    std::array<bool, 3> chosen{};
    std::array<double, 3> scales{};
    const auto faceAt = [&](std::size_t i) -> const FaceChoice& {
        if (!chosen[i]) {
            chosen[i] = true;
            chain[i] = _fonts.fallback(style.family, style.weight, i);
            if (chain[i].face) scales[i] = chain[i].face->scaleForEm(style.size);
        }
        return chain[i];
    };
    const FaceChoice primary = faceAt(0);
    if (!primary.face) return common::Unexpected("no font is loaded");

    const FontVerticalMetrics& vm = primary.face->verticalMetrics();
    out.metrics.ascent = vm.ascent * scales[0];
    out.metrics.descent = -vm.descent * scales[0];
    out.metrics.lineHeight = (vm.ascent - vm.descent + vm.lineGap) * scales[0];

    // Whitespace that no face has a glyph for advances like a space.
    double spaceAdvance = -1;
    auto space = [&] {
        if (spaceAdvance < 0) spaceAdvance = primary.face->advance(primary.face->glyphIndex(U' ')) * scales[0];
        return spaceAdvance;
    };

    _codePoints.clear();
    common::decodeUtf8(utf8, utf8 ? length : 0, _codePoints);
    double pen = 0;
    // What kerning pairs with the next glyph: marks and zero-width code points leave it alone.
    const FontFace* previousFace = nullptr;
    int previousGlyph = 0;
    // The box a combining mark is centred over: the last character that advanced.
    bool haveBase = false;
    double baseX = 0;
    double baseAdvance = 0;
    for (const char32_t cp : _codePoints) {
        const CodePointKind kind = _unicode.kindOf(cp);
        if (kind == CodePointKind::zeroWidth) continue;
        std::size_t from = 0;
        int glyph = 0;
        for (std::size_t i = 0; i < chain.size(); ++i) {
            if (!faceAt(i).face) continue;
            const int g = chain[i].face->glyphIndex(cp);
            if (g != 0) {
                from = i;
                glyph = g;
                break;
            }
        }
        const FaceChoice choice = chain[from];
        const double scale = scales[from];

        // A mark no face has is drawn as the missing-glyph box beside its letter, not over it.
        if (kind == CodePointKind::combining && glyph != 0) {
            if (!haveBase) {
                // A mark with nothing to sit on is shown over a space, as Unicode suggests.
                haveBase = true;
                baseX = pen;
                baseAdvance = space();
                pen += baseAdvance;
                previousFace = nullptr;
            }
            const GlyphBounds ink = choice.face->bounds(glyph);
            const double x = baseX + baseAdvance / 2 - (ink.left + ink.right) / 2.0 * scale;
            out.glyphs.push_back({choice, glyph, x});
            continue;
        }

        if (choice.face == previousFace && glyph != 0 && previousGlyph != 0) {
            pen += choice.face->kerning(previousGlyph, glyph) * scale;
        }
        const double advance = kind == CodePointKind::whitespace && glyph == 0 ? space()
                                                                               : choice.face->advance(glyph) * scale;
        // Drawn nowhere: the chosen face's "missing glyph" box shows that something is there.
        if (kind != CodePointKind::whitespace) out.glyphs.push_back({choice, glyph, pen});
        haveBase = true;
        baseX = pen;
        baseAdvance = advance;
        pen += advance;
        previousFace = choice.face;
        previousGlyph = glyph;
    }
    out.metrics.width = pen;
    return {};
}

common::Result<EngineTextMetrics, std::string> TextLayout::measure(const char* utf8, std::size_t length,
                                                                   const EngineTextStyle& style) {
    if (auto shaped = shape(utf8, length, style, _line); !shaped.ok())
        return common::Unexpected(std::move(shaped).error());
    return _line.metrics;
}

common::Result<void, std::string> TextLayout::place(const char* utf8, std::size_t length, const EngineTextStyle& style,
                                                    double x, double y, double pixelRatio,
                                                    std::vector<PlacedGlyph>& out) {
    out.clear();
    if (_fonts.generation() != _cachedGeneration) {
        _cache.clear();
        _cachedGeneration = _fonts.generation();
    }
    if (auto shaped = shape(utf8, length, style, _line); !shaped.ok()) return shaped;
    const double pixelSize = style.size * pixelRatio;
    if (!(pixelSize <= maxDevicePixelSize)) return common::Unexpected("text size too large to draw");
    // Positions beyond this cannot land on any bitmap and would overflow pixel indices.
    constexpr double farAway = 1e7;
    const double baseline = std::round((y + _line.metrics.ascent) * pixelRatio);
    if (!(std::abs(baseline) < farAway)) return {};  // nowhere near any bitmap
    const auto pixelSize64 = static_cast<std::uint32_t>(std::lround(pixelSize * 64));
    if (pixelSize64 == 0) return {};
    const double quantizedSize = pixelSize64 / 64.0;
    constexpr int subpixelSteps = 4;

    _cache.trim();
    for (const ShapedGlyph& g : _line.glyphs) {
        const double pen = (x + g.x) * pixelRatio;
        if (!(std::abs(pen) < farAway)) continue;
        double whole = std::floor(pen);
        int bucket = static_cast<int>((pen - whole) * subpixelSteps + 0.5);
        if (bucket == subpixelSteps) {
            whole += 1;
            bucket = 0;
        }
        const GlyphKey key{g.choice.face->id(), static_cast<std::uint32_t>(g.glyph), pixelSize64, g.choice.emboldening,
                           static_cast<std::uint8_t>(bucket)};
        const GlyphImage* image = _cache.find(key);
        if (!image) {
            GlyphImage raw = g.choice.face->rasterize(g.glyph, g.choice.face->scaleForEm(quantizedSize),
                                                      static_cast<double>(bucket) / subpixelSteps);
            if (g.choice.emboldening != Emboldening::none) {
                raw = dilateGlyph(raw, emboldeningRadius(g.choice.emboldening, quantizedSize));
            }
            image = _cache.insert(key, std::move(raw));
        }
        if (image->width > 0) {
            out.push_back({image, static_cast<int>(whole) + image->left, static_cast<int>(baseline) + image->top});
        }
    }
    return {};
}

}  // namespace raster
