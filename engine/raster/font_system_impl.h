// The inside of FontSystem, shared with the rasteriser: face choice, glyph fallback, shaping
// of one line into positioned glyphs, and the glyph cache.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "raster/font_face.h"
#include "raster/font_system.h"
#include "raster/glyph_cache.h"

namespace raster {

// The two bundled families: metric-compatible stand-ins for Courier New and Arial.
enum class FontClass { Mono = 0, Sans = 1 };

struct FaceChoice {
    const FontFace* face = nullptr;
    Emboldening emboldening = Emboldening::None;

    bool operator==(const FaceChoice&) const = default;
};

struct ShapedGlyph {
    FaceChoice choice;
    int glyph = 0;
    double x = 0;  // pen position from the start of the line, logical pixels
};

struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    EngineTextMetrics metrics{};  // of the face chosen for the style, logical pixels
};

// A glyph ready to blend: its image and the device pixel of the image's top-left corner.
struct PlacedGlyph {
    const GlyphImage* image = nullptr;
    int left = 0;
    int top = 0;
};

struct FontSystem::Impl {
    // Text larger than this (device pixels per em) is refused: its glyph images would be huge.
    static constexpr double kMaxDevicePixelSize = 1024.0;

    std::unique_ptr<FontFace> bundled[2][2];  // [FontClass][bold]
    std::vector<std::unique_ptr<FontFace>> system;
    GlyphCache cache;
    std::uint32_t nextFaceId = 1;
    std::string lastError;

    bool hasAnyFont() const;
    // The face (and synthetic emboldening) that draws `family` at `weight`; null face when no font is loaded.
    FaceChoice chooseFace(const char* family, int weight) const;
    FaceChoice bundledChoice(FontClass fontClass, int weight) const;
    // Where each character is looked for, in order: the chosen face, then the bundled face of
    // the family's kind, then the other bundled face (entries may repeat or be null).
    std::array<FaceChoice, 3> fallbackChain(const char* family, int weight) const;
    // Decodes and shapes one line at the style's logical size. False when no font is loaded
    // or the style's size is not a finite, non-negative number.
    bool shape(const char* utf8, std::size_t length, const EngineTextStyle& style, ShapedLine& out);
    // Shapes and rasterises one line whose line box starts at logical (x, y), for a device-pixel
    // ratio; the images stay valid until the next call. False when nothing can be drawn.
    bool layout(const char* utf8, std::size_t length, const EngineTextStyle& style, double x, double y,
                double pixelRatio, std::vector<PlacedGlyph>& out);
};

// Whether a family name stands for a monospaced face ("Courier New", "Courier", "monospace",
// "Liberation Mono"; case-insensitive).
FontClass fontClassOf(const char* family);
// Thickening, per side, in device pixels, for an em of `pixelSize`.
double emboldeningRadius(Emboldening emboldening, double pixelSize);

}  // namespace raster
