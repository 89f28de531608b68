#include "raster/rounded_box_coverage_cache.h"

#include <gtest/gtest.h>

#include <vector>

#include "raster/canvas.h"

namespace raster {
namespace {

// A backdrop that shows any blending difference.
Bitmap patterned(int w, int h) {
    Bitmap b;
    b.resize(w, h);
    for (int i = 0; i < w * h; ++i) b.pixels[i] = (i % 3 == 0) ? 0xFF336699u : (i % 3 == 1 ? 0x80402010u : 0u);
    return b;
}

struct ShapeCase {
    const char* name;
    double left, top, right, bottom;
    double radii[4];
    // Edges in eighths move by whole pixels without rounding, so the moved shape is the same entry.
    bool eighths;
};

const ShapeCase shapes[] = {
    {"key at ratio 1.5", 104.2725, 71.375, 184.365, 120.875, {6, 6, 6, 6}, false},
    {"pixel-aligned square", 3, 4, 20, 17, {0, 0, 0, 0}, true},
    {"fractional plain box", 2.25, 3.625, 30.75, 9.125, {0, 0, 0, 0}, true},
    {"unequal corners", 5.5, 2.125, 40.875, 30.5, {0, 3.5, 9, 1.25}, true},
    {"pill", 1.3, 1.3, 41.3, 11.3, {5, 5, 5, 5}, false},
    {"thinner than a pixel", 4.25, 6.125, 30.375, 6.75, {0.25, 0.25, 0.25, 0.25}, true},
    {"across the bitmap's edges", -7.5, -3.25, 52.5, 12.75, {8, 8, 8, 8}, true},
};

// Fills `shape` over the patterned backdrop, with kept coverage or pixel by pixel.
Bitmap filled(const RoundedRect& shape, std::uint32_t color, RoundedBoxCoverageCache* cache) {
    Bitmap b = patterned(48, 40);
    Canvas canvas(b, std::nullopt, cache);
    canvas.fillRoundedRect(shape, color);
    return b;
}

TEST(RoundedBoxCoverageCache, KeptCoverageFillsByteForByteAsPerPixelCoverage) {
    for (const ShapeCase& c : shapes) {
        RoundedBoxCoverageCache cache;
        const RoundedRect shape = RoundedRect::make(c.left - 100, c.top - 60, c.right - 100, c.bottom - 60, c.radii);
        const RoundedRect elsewhere = RoundedRect::make(c.left, c.top, c.right, c.bottom, c.radii);
        for (std::uint32_t color : {0xFFCCCCCCu, 0x80402010u}) {
            // Built at one place, then taken from the cache at another, a whole number of pixels away.
            filled(shape.translated(100, 60), color, &cache);
            const std::uint64_t builds = cache.builds();
            EXPECT_EQ(filled(elsewhere.translated(1, 2), color, &cache).pixels,
                      filled(elsewhere.translated(1, 2), color, nullptr).pixels)
                << c.name;
            EXPECT_EQ(filled(elsewhere, color, &cache).pixels, filled(elsewhere, color, nullptr).pixels) << c.name;
            if (c.eighths) {
                EXPECT_EQ(cache.builds(), builds) << c.name << ": moved by whole pixels, the same entry";
            }
        }
    }
}

TEST(RoundedBoxCoverageCache, DifferentShapesKeepSeparateEntriesWithinTheBudget) {
    const double radii[4] = {4, 4, 4, 4};
    RoundedBoxCoverageCache cache(16 * 1024);
    const RoundedBoxCoverage* a = cache.find(RoundedRect::make(0, 0, 20, 10, radii));
    ASSERT_NE(a, nullptr);
    const std::size_t rowsOfA = a->rows.size();
    // A different width, height or position within the pixel is another entry.
    for (const RoundedRect& other : {RoundedRect::make(0, 0, 21, 10, radii), RoundedRect::make(0, 0, 20, 14, radii),
                                     RoundedRect::make(0.5, 0, 20.5, 10, radii)}) {
        const std::uint64_t builds = cache.builds();
        ASSERT_NE(cache.find(other), nullptr);
        EXPECT_EQ(cache.builds(), builds + 1);
    }
    EXPECT_EQ(cache.entries(), 4u);
    EXPECT_EQ(cache.find(RoundedRect::make(0, 0, 20, 10, radii))->rows.size(), rowsOfA);

    for (int i = 0; i < 300; ++i) {
        ASSERT_NE(cache.find(RoundedRect::make(0, 0, 20 + i * 0.25, 30, radii)), nullptr);
        EXPECT_LE(cache.bytes(), 16u * 1024u);
    }
    EXPECT_LT(cache.entries(), 300u);  // the least recently used went
    // Too tall to keep within a quarter of the budget: filled directly instead.
    EXPECT_EQ(cache.find(RoundedRect::make(0, 0, 20, 5000, radii)), nullptr);
    EXPECT_EQ(cache.find(RoundedRect::make(0, 0, 0, 10, radii)), nullptr);  // empty
}

}  // namespace
}  // namespace raster
