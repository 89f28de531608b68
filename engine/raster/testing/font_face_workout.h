// Does with a face what text layout and drawing do with one: metrics, the character map for the
// keyboard's letters and ASCII, advances, kerning between neighbours, ink boxes and bitmaps at
// the sizes the keyboard uses. Shared by the font fuzz target and the font tests.
#pragma once

#include <cstdint>
#include <iterator>

#include "raster/font_face.h"

namespace raster::testing {

// What the workout read, so that a caller can compare faces and nothing is optimised away.
struct FaceWorkout {
    int mappedCharacters = 0;
    std::int64_t advances = 0;
    std::int64_t kerning = 0;
    std::uint64_t ink = 0;
};

inline constexpr char32_t keyboardLetters[] = {0x181, 0x253, 0x18A, 0x257, 0xC0,  0xE0,  0xD1,  0xF1,
                                               0x14A, 0x14B, 0xC3,  0xE3,  0x1B3, 0x1B4, 0xC9,  0xE9,
                                               0xCB,  0xEB,  0xD3,  0xF3,  0x15C, 0x15D, 0x166, 0x167};

inline FaceWorkout workOut(const FontFace& face) {
    FaceWorkout out;
    const FontVerticalMetrics& vm = face.verticalMetrics();
    out.advances += vm.ascent - vm.descent + vm.lineGap;
    char32_t text[std::size(keyboardLetters) + 95 + 4];
    int length = 0;
    for (char32_t c : keyboardLetters) text[length++] = c;
    for (char32_t c = 0x20; c < 0x7F; ++c) text[length++] = c;
    for (char32_t c : {char32_t{0xFFFD}, char32_t{0x10FFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}})
        text[length++] = c;
    int previous = 0;
    for (int i = 0; i < length; ++i) {
        const int glyph = face.glyphIndex(text[i]);
        if (glyph != 0) ++out.mappedCharacters;
        out.advances += face.advance(glyph);
        out.kerning += face.kerning(previous, glyph);
        const GlyphBounds b = face.bounds(glyph);
        out.advances += b.right - b.left + b.top - b.bottom;
        previous = glyph;
    }
    // Bitmaps: the letters at key size with each subpixel shift, everything else at text size.
    for (const double em : {20.0 * 1.5, 13.0}) {
        const double scale = face.scaleForEm(em);
        for (int i = 0; i < length; ++i) {
            const bool letter = i < static_cast<int>(std::size(keyboardLetters));
            if ((em > 20) != letter) continue;
            for (int shift = 0; shift < (letter ? 4 : 1); ++shift) {
                out.ink += face.rasterize(face.glyphIndex(text[i]), scale, shift / 4.0).ink();
            }
        }
    }
    // Glyphs no character reaches, and indices outside the face.
    for (const int glyph : {0, 1, 2, 3, 4, 5, 6, 7, -1, 65535, 1 << 20}) {
        out.ink += face.rasterize(glyph, face.scaleForEm(16), 0.5).ink();
        out.kerning += face.kerning(glyph, 1);
    }
    return out;
}

}  // namespace raster::testing
