// One rasterised glyph: 8-bit coverage and its placement relative to the pen on the baseline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace raster {

struct GlyphImage {
    int width = 0;
    int height = 0;
    int left = 0;                        // offset of the first column from the pen position, device pixels
    int top = 0;                         // offset of the first row from the baseline (negative = above it)
    std::vector<std::uint8_t> coverage;  // width * height, rows top to bottom

    std::size_t byteSize() const { return sizeof(GlyphImage) + coverage.size(); }
    // Sum of coverage over all pixels: how much ink the glyph puts down.
    std::uint64_t ink() const;
};

// How a glyph is thickened when the wanted weight has no face of its own.
enum class Emboldening : std::uint8_t { none = 0, semiBold = 1, bold = 2 };

// Thickens a glyph by `radius` device pixels on every side (a fractional radius adds a
// partial ring), the synthetic emboldening used when no face of the wanted weight exists.
GlyphImage dilateGlyph(const GlyphImage& glyph, double radius);

}  // namespace raster
