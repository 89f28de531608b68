#include "raster/font_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "raster/font_system_impl.h"
#include "raster/utf8_decoder.h"

namespace raster {

namespace {

constexpr const char* kBundledFiles[2][2] = {
    {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf"},
    {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
};
constexpr const char* kBundledFamilies[2] = {"Liberation Mono", "Liberation Sans"};

// Weights below this are drawn with a regular face, from kBoldFrom on with a bold one, and in
// between (semi-bold) with a regular face thickened.
constexpr int kSemiBoldFrom = 550;
constexpr int kBoldFrom = 650;

bool sameFamily(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view familyView(const char* family) { return family ? std::string_view(family) : std::string_view(); }

int cleanWeight(int weight) { return std::clamp(weight, 1, 1000); }

// Picks among the faces of one family: the nearest weight within the wanted weight class,
// else a regular face thickened, else the nearest face at all.
FaceChoice pickWeight(const std::vector<const FontFace*>& faces, int weight) {
    auto nearest = [&](auto accept) -> const FontFace* {
        const FontFace* best = nullptr;
        for (const FontFace* f : faces) {
            if (!accept(f->weight())) continue;
            if (!best || std::abs(f->weight() - weight) < std::abs(best->weight() - weight)) best = f;
        }
        return best;
    };
    auto isRegular = [](int w) { return w < kSemiBoldFrom; };
    auto isSemiBold = [](int w) { return w >= kSemiBoldFrom && w < kBoldFrom; };
    auto isBold = [](int w) { return w >= kBoldFrom; };
    auto any = [](int) { return true; };
    if (faces.empty()) return {};
    if (isRegular(weight)) {
        const FontFace* f = nearest(isRegular);
        return {f ? f : nearest(any), Emboldening::None};
    }
    const bool semi = isSemiBold(weight);
    if (const FontFace* f = semi ? nearest(isSemiBold) : nearest(isBold)) return {f, Emboldening::None};
    if (const FontFace* f = nearest(isRegular)) return {f, semi ? Emboldening::SemiBold : Emboldening::Bold};
    return {nearest(any), Emboldening::None};
}

std::string toUtf8(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

}  // namespace

FontClass fontClassOf(const char* family) {
    const std::string_view name = familyView(family);
    for (std::string_view mono : {"Courier New", "Courier", "monospace", "Liberation Mono"}) {
        if (sameFamily(name, mono)) return FontClass::Mono;
    }
    return FontClass::Sans;
}

// Semi-bold thickens each stroke by about a fortieth of the em in all: heavier than regular,
// still lighter than the bold face; a bold made from a regular face takes twice that.
double emboldeningRadius(Emboldening emboldening, double pixelSize) {
    switch (emboldening) {
        case Emboldening::None: return 0;
        case Emboldening::SemiBold: return pixelSize / 80;
        case Emboldening::Bold: return pixelSize / 40;
    }
    return 0;
}

bool FontSystem::Impl::hasAnyFont() const {
    for (const auto& byClass : bundled) {
        for (const auto& face : byClass) {
            if (face) return true;
        }
    }
    return !system.empty();
}

FaceChoice FontSystem::Impl::bundledChoice(FontClass fontClass, int weight) const {
    std::vector<const FontFace*> faces;
    for (const auto& face : bundled[static_cast<int>(fontClass)]) {
        if (face) faces.push_back(face.get());
    }
    return pickWeight(faces, cleanWeight(weight));
}

FaceChoice FontSystem::Impl::chooseFace(const char* family, int weight) const {
    weight = cleanWeight(weight);
    const std::string_view name = familyView(family);
    if (!name.empty()) {
        std::vector<const FontFace*> faces;
        for (const auto& face : system) {
            if (sameFamily(face->family(), name)) faces.push_back(face.get());
        }
        if (faces.empty()) {
            for (const auto& byClass : bundled) {
                for (const auto& face : byClass) {
                    if (face && sameFamily(face->family(), name)) faces.push_back(face.get());
                }
            }
        }
        if (!faces.empty()) return pickWeight(faces, weight);
    }
    const FontClass fontClass = fontClassOf(family);
    FaceChoice choice = bundledChoice(fontClass, weight);
    if (!choice.face) choice = bundledChoice(fontClass == FontClass::Mono ? FontClass::Sans : FontClass::Mono, weight);
    if (!choice.face && !system.empty()) choice = {system.front().get(), Emboldening::None};
    return choice;
}

std::array<FaceChoice, 3> FontSystem::Impl::fallbackChain(const char* family, int weight) const {
    const FontClass fontClass = fontClassOf(family);
    const FontClass otherClass = fontClass == FontClass::Mono ? FontClass::Sans : FontClass::Mono;
    return {chooseFace(family, weight), bundledChoice(fontClass, weight), bundledChoice(otherClass, weight)};
}

bool FontSystem::Impl::shape(const char* utf8, std::size_t length, const EngineTextStyle& style, ShapedLine& out) {
    out.glyphs.clear();
    out.metrics = {};
    if (!std::isfinite(style.size) || style.size < 0) {
        lastError = "text size is not a non-negative number";
        return false;
    }
    const std::array<FaceChoice, 3> chain = fallbackChain(style.family, style.weight);
    const FaceChoice primary = chain[0];
    if (!primary.face) {
        lastError = "no font is loaded";
        return false;
    }

    const FontVerticalMetrics& vm = primary.face->verticalMetrics();
    const double primaryScale = primary.face->scaleForEm(style.size);
    out.metrics.ascent = vm.ascent * primaryScale;
    out.metrics.descent = -vm.descent * primaryScale;
    out.metrics.lineHeight = (vm.ascent - vm.descent + vm.lineGap) * primaryScale;

    std::vector<char32_t> codePoints;
    decodeUtf8(utf8, utf8 ? length : 0, codePoints);
    double pen = 0;
    const FontFace* previousFace = nullptr;
    int previousGlyph = 0;
    for (char32_t cp : codePoints) {
        if (isControl(cp)) continue;
        FaceChoice choice = primary;
        int glyph = 0;
        for (const FaceChoice& candidate : chain) {
            if (!candidate.face) continue;
            const int g = candidate.face->glyphIndex(cp);
            if (g != 0) {
                choice = candidate;
                glyph = g;
                break;
            }
        }
        // Drawn nowhere: the chosen face's "missing glyph" box shows that something is there.
        const double scale = choice.face->scaleForEm(style.size);
        if (choice.face == previousFace && glyph != 0 && previousGlyph != 0) {
            pen += choice.face->kerning(previousGlyph, glyph) * scale;
        }
        out.glyphs.push_back({choice, glyph, pen});
        pen += choice.face->advance(glyph) * scale;
        previousFace = choice.face;
        previousGlyph = glyph;
    }
    out.metrics.width = pen;
    return true;
}

bool FontSystem::Impl::layout(const char* utf8, std::size_t length, const EngineTextStyle& style, double x,
                              double y, double pixelRatio, std::vector<PlacedGlyph>& out) {
    out.clear();
    ShapedLine line;
    if (!shape(utf8, length, style, line)) return false;
    const double pixelSize = style.size * pixelRatio;
    if (!(pixelSize <= kMaxDevicePixelSize)) {
        lastError = "text size too large to draw";
        return false;
    }
    // Positions beyond this cannot land on any bitmap and would overflow pixel indices.
    constexpr double kFarAway = 1e7;
    const double baseline = std::round((y + line.metrics.ascent) * pixelRatio);
    if (!(std::abs(baseline) < kFarAway)) return true;  // nowhere near any bitmap
    const auto pixelSize64 = static_cast<std::uint32_t>(std::lround(pixelSize * 64));
    if (pixelSize64 == 0) return true;
    const double quantizedSize = pixelSize64 / 64.0;
    constexpr int kSubpixelSteps = 4;

    cache.trim();
    for (const ShapedGlyph& g : line.glyphs) {
        const double pen = (x + g.x) * pixelRatio;
        if (!(std::abs(pen) < kFarAway)) continue;
        double whole = std::floor(pen);
        int bucket = static_cast<int>((pen - whole) * kSubpixelSteps + 0.5);
        if (bucket == kSubpixelSteps) {
            whole += 1;
            bucket = 0;
        }
        const GlyphKey key{g.choice.face->id(), static_cast<std::uint32_t>(g.glyph), pixelSize64, g.choice.emboldening,
                           static_cast<std::uint8_t>(bucket)};
        const GlyphImage* image = cache.find(key);
        if (!image) {
            GlyphImage raw = g.choice.face->rasterize(g.glyph, g.choice.face->scaleForEm(quantizedSize),
                                                      static_cast<double>(bucket) / kSubpixelSteps);
            if (g.choice.emboldening != Emboldening::None) {
                raw = dilateGlyph(raw, emboldeningRadius(g.choice.emboldening, quantizedSize));
            }
            image = cache.insert(key, std::move(raw));
        }
        if (image->width > 0) {
            out.push_back({image, static_cast<int>(whole) + image->left, static_cast<int>(baseline) + image->top});
        }
    }
    return true;
}

FontSystem::FontSystem() : _impl(std::make_unique<Impl>()) {}
FontSystem::~FontSystem() = default;

bool FontSystem::loadBundledFonts(const std::string& directory) {
    const std::filesystem::path dir(std::u8string(directory.begin(), directory.end()));
    std::string errors;
    bool any = false;
    for (int c = 0; c < 2; ++c) {
        for (int b = 0; b < 2; ++b) {
            std::string error;
            auto face = FontFace::load(toUtf8(dir / kBundledFiles[c][b]), kBundledFamilies[c], b ? 700 : 400,
                                       _impl->nextFaceId++, error);
            if (face) {
                _impl->bundled[c][b] = std::move(face);
                any = true;
            } else {
                errors += (errors.empty() ? "" : "; ") + error;
            }
        }
    }
    _impl->cache.clear();
    _impl->lastError = errors;
    return any;
}

bool FontSystem::addFontFile(const std::string& family, int weight, const std::string& path) {
    if (family.empty()) {
        _impl->lastError = path + ": no family name given";
        return false;
    }
    if (weight < 1 || weight > 1000) {
        _impl->lastError = path + ": weight " + std::to_string(weight) + " is outside 1..1000";
        return false;
    }
    std::string error;
    auto face = FontFace::load(path, family, weight, _impl->nextFaceId++, error);
    if (!face) {
        _impl->lastError = error;
        return false;
    }
    _impl->system.push_back(std::move(face));
    return true;
}

void FontSystem::clearSystemFonts() {
    _impl->system.clear();
    // Glyphs of the dropped faces must go with them: their ids are never reused, but their memory should not linger.
    _impl->cache.clear();
}

bool FontSystem::hasAnyFont() const { return _impl->hasAnyFont(); }

bool FontSystem::measure(const char* utf8, std::size_t length, const EngineTextStyle& style, EngineTextMetrics& out) {
    ShapedLine line;
    if (!_impl->shape(utf8, length, style, line)) return false;
    out = line.metrics;
    return true;
}

const std::string& FontSystem::lastError() const { return _impl->lastError; }

}  // namespace raster
