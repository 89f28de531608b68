/*
 * Compares the span kernels with the scalar blending functions, which serve as the reference, and
 * demands identical bits rather than a tolerance. backdrop and coverageRamp build fixed rows, so a
 * failure repeats exactly. The coverage test also puts a guard pixel on both sides of the row to
 * catch writes outside the span.
 */
#include "raster/pixel_spans.h"

#include <gtest/gtest.h>

#include <vector>

#include "raster/premultiplied_color.h"

namespace raster {
namespace {

constexpr std::uint32_t guard = 0x12345678;  // around every span: must survive untouched

// Premultiplied pixels of every kind: transparent, opaque, translucent, the extremes.
std::vector<std::uint32_t> backdrop(int count) {
    // Stepping by 5 modulo 7 visits the seven kinds once in each run of seven pixels. The i / 7
    // term shifts the next run by one, so kinds do not stay tied to a position: pixel 0 takes kind
    // 0, pixel 7 takes kind 1.
    const std::uint32_t kinds[] = {0x00000000, 0xFF757575, 0xFFFFFFFF, 0x80402010, 0x01010000, 0xFF000000, 0xC0C0C0C0};
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < count; ++i) pixels.push_back(kinds[(i * 5 + i / 7) % 7]);
    return pixels;
}

std::vector<std::uint8_t> coverageRamp(int count) {
    std::vector<std::uint8_t> coverage;
    // Full coverage on each third pixel, wrapped steps of 37 between: index 2 gives 75, index 7
    // gives 260, stored as 4.
    for (int i = 0; i < count; ++i) coverage.push_back(i % 3 == 0 ? 255 : static_cast<std::uint8_t>(i * 37 + 1));
    // Zero coverage has to be placed by hand, as the ramp would first wrap to 0 at index 83,
    // beyond the longest row tested.
    if (count > 1) coverage[1] = 0;
    return coverage;
}

// Lengths around the four-pixel steps and the one-to-three-pixel rest, and a long row.
const int lengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 37};
// Already premultiplied, with no channel above its alpha, as the blending functions require.
const std::uint32_t colors[] = {0xFFCCCCCC, 0x59000000, 0xDE000000, 0xFFFFFFFF, 0x80402010, 0x01000000};

TEST(PixelSpans, CoverageSpanBlendsLikeThePixelByPixelFormula) {
    for (std::uint32_t color : colors) {
        for (int n : lengths) {
            const std::vector<std::uint8_t> coverage = coverageRamp(n);
            std::vector<std::uint32_t> expected = backdrop(n);
            // The reference is blended before the guards go in, so pixel and coverage indices
            // still match.
            for (int i = 0; i < n; ++i) expected[i] = blendOver(expected[i], color, coverage[i]);
            expected.insert(expected.begin(), guard);
            expected.push_back(guard);
            // Where SSE2 is not available, the first kernel simply forwards to the second.
            for (auto kernel : {&blendCoverageSpan, &blendCoverageSpanPortable}) {
                std::vector<std::uint32_t> row = backdrop(n);
                row.insert(row.begin(), guard);
                row.push_back(guard);
                kernel(row.data() + 1, coverage.data(), n, color);
                EXPECT_EQ(row, expected) << std::hex << "colour " << color << std::dec << ", " << n << " pixels";
            }
        }
    }
}

TEST(PixelSpans, ColorSpanBlendsOneWeightedColourOverEveryPixel) {
    for (std::uint32_t color : colors) {
        // The ends matter most: alpha 0 makes src zero and must leave the row as it was, 255 must
        // leave the colour unscaled.
        for (std::uint32_t alpha : {0u, 1u, 128u, 254u, 255u}) {
            const std::uint32_t src = scaleColor(color, alpha);
            std::vector<std::uint32_t> expected = backdrop(11);
            for (std::uint32_t& p : expected) p = blendOverPremultiplied(p, src);
            std::vector<std::uint32_t> row = backdrop(11);
            blendColorSpan(row.data(), 11, src);
            EXPECT_EQ(row, expected) << std::hex << "colour " << color << " alpha " << alpha;
        }
    }
}

}  // namespace
}  // namespace raster
