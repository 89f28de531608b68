/*
 * Exercises GlyphCache through insert, find, trim and stats: which keys count as equal, what a
 * trim throws out, and how long a returned image pointer stays good. Images are solid squares from
 * imageOf, so their byte size follows from the side alone. Keys come from keyOf and differ in the
 * glyph number unless a test changes another field.
 */
#include "raster/glyph_cache.h"

#include <gtest/gtest.h>

namespace raster {
namespace {

GlyphImage imageOf(int side) {
    GlyphImage g;
    g.width = side;
    g.height = side;
    g.coverage.assign(static_cast<std::size_t>(side) * side, 1);
    return g;
}

GlyphKey keyOf(std::uint32_t glyph) { return GlyphKey{1, glyph, 20 * 64, Emboldening::none, 0}; }

// Each of the five copies changes one field by a small step, so a comparison that ignored that
// field would turn its miss into a hit.
TEST(GlyphCache, KeysDifferInEveryField) {
    GlyphCache cache;
    const GlyphKey base = keyOf(5);
    cache.insert(base, imageOf(1));
    GlyphKey other[5] = {base, base, base, base, base};
    other[0].faceId = 2;
    other[1].glyph = 6;
    other[2].pixelSize64 += 1;
    other[3].emboldening = Emboldening::semiBold;
    other[4].subpixelX = 1;
    for (const GlyphKey& k : other) EXPECT_EQ(cache.find(k), nullptr);
    EXPECT_NE(cache.find(base), nullptr);
    // The insert counts as neither hit nor miss: five failed lookups and one successful one are
    // the whole tally.
    EXPECT_EQ(cache.stats().hits, 1u);
    EXPECT_EQ(cache.stats().misses, 5u);
}

TEST(GlyphCache, TrimEvictsLeastRecentlyUsedDownToBudget) {
    const std::size_t entryBytes = imageOf(32).byteSize();
    GlyphCache cache(entryBytes * 3);
    // Four entries go into a budget of three. Nothing is evicted yet, which is why the lookup of
    // glyph 0 below can still succeed.
    for (std::uint32_t g = 0; g < 4; ++g) cache.insert(keyOf(g), imageOf(32));
    ASSERT_NE(cache.find(keyOf(0)), nullptr);  // the oldest, now the most recent
    cache.trim();
    EXPECT_LE(cache.stats().bytes, entryBytes * 3);
    EXPECT_EQ(cache.stats().entries, 3u);
    // The counters are read before the lookups that follow, and a single eviction is enough to get
    // from four entries to three.
    EXPECT_EQ(cache.stats().evictions, 1u);
    EXPECT_NE(cache.find(keyOf(0)), nullptr);
    EXPECT_EQ(cache.find(keyOf(1)), nullptr);  // least recently used went first
    EXPECT_NE(cache.find(keyOf(3)), nullptr);
}

TEST(GlyphCache, PointersSurviveInsertionsUntilTrim) {
    GlyphCache cache(1);  // over budget after the first insertion
    const GlyphImage* first = cache.insert(keyOf(1), imageOf(4));
    for (std::uint32_t g = 2; g < 50; ++g) cache.insert(keyOf(g), imageOf(4));
    EXPECT_EQ(first->width, 4);
    EXPECT_EQ(first->coverage.size(), 16u);
    // The pointer must not be read past this call: a budget of one byte is smaller than any entry,
    // so the trim empties the cache.
    cache.trim();
    EXPECT_EQ(cache.stats().entries, 0u);
    EXPECT_EQ(cache.stats().bytes, 0u);
}

}  // namespace
}  // namespace raster
