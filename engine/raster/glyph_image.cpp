/*
 * Thickens a glyph's coverage by taking the maximum over a square neighbourhood, split into a pass
 * along the rows and a pass down the columns. dilateGlyph first copies the glyph into a larger
 * zeroed frame, then runs dilateLine over it twice through a buffer between the passes.
 */
#include "raster/glyph_image.h"

#include <algorithm>
#include <cmath>

namespace raster {

std::uint64_t GlyphImage::ink() const {
    std::uint64_t sum = 0;
    for (std::uint8_t c : coverage) sum += c;
    return sum;
}

namespace {

// One-dimensional dilation of `count` samples spaced `stride` apart: the maximum over
// ±whole neighbours, with the next neighbour out weighted by `fraction`.
void dilateLine(const std::uint8_t* in, std::uint8_t* out, int count, std::ptrdiff_t stride, int whole,
                double fraction) {
    for (int i = 0; i < count; ++i) {
        // Neighbours beyond the ends of the line are skipped, which gives the same result as
        // reading them as zero.
        int best = 0;
        for (int d = -whole; d <= whole; ++d) {
            const int j = i + d;
            if (j >= 0 && j < count) best = std::max<int>(best, in[j * stride]);
        }
        // With a fraction of 0.25, a sample of 200 just outside the whole reach counts as 200 *
        // 0.25 + 0.5, cut to 50.
        if (fraction > 0) {
            for (int j : {i - whole - 1, i + whole + 1}) {
                if (j >= 0 && j < count) best = std::max(best, static_cast<int>(in[j * stride] * fraction + 0.5));
            }
        }
        out[i * stride] = static_cast<std::uint8_t>(best);
    }
}

}  // namespace

GlyphImage dilateGlyph(const GlyphImage& glyph, double radius) {
    // Written as a negated comparison so that a NaN radius also returns the glyph unchanged.
    if (!(radius > 0) || glyph.width <= 0 || glyph.height <= 0) return glyph;
    const int whole = static_cast<int>(std::floor(radius));
    const double fraction = radius - whole;
    // A radius of 1.25 gives whole 1, fraction 0.25 and margin 2, so a glyph 3 pixels wide becomes
    // 7 wide.
    const int margin = whole + (fraction > 0 ? 1 : 0);

    GlyphImage out;
    out.width = glyph.width + 2 * margin;
    out.height = glyph.height + 2 * margin;
    // The origin moves out by the margin, so the original ink keeps its place relative to the pen.
    out.left = glyph.left - margin;
    out.top = glyph.top - margin;
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(out.width) * out.height, 0);
    for (int y = 0; y < glyph.height; ++y) {
        std::copy_n(glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width, glyph.width,
                    padded.data() + static_cast<std::size_t>(y + margin) * out.width + margin);
    }
    // dilateLine reads neighbours it has already passed, so input and output must be separate
    // buffers.
    std::vector<std::uint8_t> across(padded.size(), 0);
    for (int y = 0; y < out.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * out.width;
        dilateLine(padded.data() + row, across.data() + row, out.width, 1, whole, fraction);
    }
    out.coverage.assign(padded.size(), 0);
    for (int x = 0; x < out.width; ++x) {
        // A column is walked with the row width as stride. Corners of the partial ring are
        // weighted twice: 255 at a fraction of 0.25 becomes 64 across, then 16 down.
        dilateLine(across.data() + x, out.coverage.data() + x, out.height, out.width, whole, fraction);
    }
    return out;
}

}  // namespace raster
