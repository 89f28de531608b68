/*
 * Checks the rasteriser by drawing short lists of ops into small bitmaps and comparing single
 * pixels, sums of alpha or whole frames with values worked out by hand or drawn another way. Small
 * builders fill in the ops, and the fixture's render() clears, draws and hands back one bitmap
 * that the next call overwrites, so a test comparing two frames copies the first. The rasteriser
 * lives as long as its test and keeps shadows, box shapes and glyphs between frames; several tests
 * render twice to show that the kept forms give the same pixels. Text ops only point at their
 * strings, which must stay alive until the drawing is done.
 */
#include "raster/rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "raster/canvas.h"
#include "raster/png_writer.h"
#include "raster/premultiplied_color.h"
#include "raster/shadow_cache.h"
#include "raster/shadow_mask.h"
#include "raster/testing/draw_ops.h"
#include "raster/text_layout.h"
#include "raster/unicode_data.h"

namespace raster {

using common::PhysicalRect;
namespace {

// A pixel is a packed 32-bit value with alpha in its top byte and premultiplied red, green and
// blue below it.
std::uint32_t alphaOf(std::uint32_t p) { return p >> 24; }

using testing::boxOp;

// A line reuses the box fields: `width` and `height` hold the vector from its start to its end, so
// either may be negative, while the stroke's thickness goes into `borderWidth` and its colour into
// `fill`.
EngineDrawOp lineOp(double x, double y, double dx, double dy, double width, std::uint32_t color) {
    EngineDrawOp op{};
    op.kind = ENGINE_OP_LINE;
    op.x = x;
    op.y = y;
    op.width = dx;
    op.height = dy;
    op.borderWidth = width;
    op.fill = color;
    return op;
}

EngineDrawOp clipOp(double x, double y, double w, double h) {
    EngineDrawOp op{};
    op.kind = ENGINE_OP_PUSH_CLIP;
    op.x = x;
    op.y = y;
    op.width = w;
    op.height = h;
    return op;
}

// Leaves the other fields zero. That suits pops and opacity, and it turns a clip push made this
// way into a clip of zero size at the origin.
EngineDrawOp kindOp(int kind, double opacity = 0) {
    EngineDrawOp op{};
    op.kind = kind;
    op.opacity = opacity;
    return op;
}

// The op borrows the bytes of `text` and the `family` pointer without copying them. Both must
// outlive the render, which is why callers hold their text in named strings: a temporary would
// leave the op pointing at freed memory.
EngineDrawOp textOp(const std::string& text, double x, double y, const char* family, double size, int weight,
                    std::uint32_t color = 0xFF000000) {
    EngineDrawOp op{};
    op.kind = ENGINE_OP_TEXT;
    op.x = x;
    op.y = y;
    op.text = text.data();
    op.textLength = text.size();
    op.style = EngineTextStyle{family, size, weight, color};
    return op;
}

// For a developer who wants to look: with DORVANEX_RASTER_DUMP_DIR set, writes `<name>.png` there.
void dumpIfRequested(const Bitmap& bitmap, const std::string& name) {
    const char* dir = std::getenv("DORVANEX_RASTER_DUMP_DIR");
    // An unset variable and an empty one both mean that no dump is wanted.
    if (!dir || !*dir) return;
    // A dump that can't be written fails the test but doesn't stop it, so the pixel checks that
    // follow still run.
    if (const auto written = writePng(bitmap, std::string(dir) + "/" + name + ".png"); !written.ok()) {
        ADD_FAILURE() << written.error();
    }
}

// Zero only if no pixel has any alpha. Otherwise it measures the ink put down, with a fully
// covered opaque pixel adding 255.
std::uint64_t totalAlpha(const Bitmap& b) {
    std::uint64_t sum = 0;
    for (std::uint32_t p : b.pixels) sum += alphaOf(p);
    return sum;
}

// Members are built in the order they are declared, so `fonts` and `unicode` must stand before
// `layout`, and `layout` before `rasterizer`, which keeps a reference to it. Destruction runs the
// other way, so nothing outlives what it refers to. SetUp() fills the fonts and the Unicode data
// after all of them exist.
class RasterizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto fontsLoaded = fonts.loadBundledFonts(DORVANEX_FONT_SOURCE_DIR);
        // A fatal check: gtest doesn't run the test's body once SetUp() has failed this way, so
        // missing fonts show up as one clear error rather than many wrong pixels.
        ASSERT_TRUE(fontsLoaded.ok()) << fontsLoaded.error();
        auto unicodeLoaded = UnicodeData::load(DORVANEX_UNICODE_DATA);
        ASSERT_TRUE(unicodeLoaded.ok()) << unicodeLoaded.error();
        unicode = std::move(unicodeLoaded).value();
    }

    // Returns the fixture's own bitmap by reference. The next call resizes and redraws it, so
    // keeping a frame takes a copy, as in `const Bitmap whole = render(...)`. The sizes are in
    // device pixels and the ops in logical units, so the caller has to scale `w` and `h` by
    // `ratio` itself.
    const Bitmap& render(const std::vector<EngineDrawOp>& ops, int w, int h, double ratio = 1.0) {
        bitmap.resize(w, h, 0xDEADBEEF);  // render must clear whatever was there
        rasterizer.render(ops.data(), ops.size(), ratio, bitmap);
        return bitmap;
    }

    FontSystem fonts;
    UnicodeData unicode;  // the program's own data file
    TextLayout layout{fonts, unicode};
    Rasterizer rasterizer{layout};
    Bitmap bitmap;
};

// The box spans x 2.5 to 22.5 and y 2 to 18, so its top left arc is centred on (8.5, 8) with
// radius 6. The centre of pixel (3, 2) is about 7.4 from there, well outside; that of pixel (4, 3)
// is about 6.02 away, so the arc runs through it and covers only part.
TEST_F(RasterizerTest, RoundedBoxFillsInteriorExactlyAndAntiAliasesEdges) {
    render({boxOp(2.5, 2, 20, 16, 0xFF3366CC, 6)}, 30, 24);
    dumpIfRequested(bitmap, "rounded_box");
    EXPECT_EQ(bitmap.at(12, 10), 0xFF3366CCu);  // centre: exactly the colour
    EXPECT_EQ(bitmap.at(3, 2), 0u);             // inside the bounding box, outside the arc
    EXPECT_EQ(bitmap.at(0, 10), 0u);            // outside altogether
    EXPECT_EQ(bitmap.at(25, 10), 0u);
    // The left edge sits at x = 2.5: half of pixel 2 is covered.
    EXPECT_NEAR(static_cast<int>(alphaOf(bitmap.at(2, 10))), 128, 1);
    EXPECT_EQ(bitmap.at(3, 10), 0xFF3366CCu);
    // On the arc the coverage is partial.
    const std::uint32_t arc = alphaOf(bitmap.at(4, 3));
    EXPECT_GT(arc, 0u);
    EXPECT_LT(arc, 255u);
}

TEST_F(RasterizerTest, ColoursArePremultipliedAndBlendedSourceOver) {
    render({boxOp(0, 0, 4, 4, 0xFF0000FF), boxOp(0, 0, 4, 4, 0x80FF0000)}, 4, 4);
    // 50 % red over opaque blue: red 128, blue 255 × (1 − 0.5) = 127.
    EXPECT_EQ(bitmap.at(1, 1), 0xFF80007Fu);
    // Over cleared pixels the same red shows its stored form: the red channel is scaled by the
    // alpha, so 0xFF at alpha 0x80 becomes 0x80.
    render({boxOp(0, 0, 4, 4, 0x80FF0000)}, 4, 4);
    EXPECT_EQ(bitmap.at(1, 1), 0x80800000u);
}

TEST_F(RasterizerTest, RadiiAreClampedToHalfTheSize) {
    // A radius of 100 on a 20 × 10 box makes a pill: round ends of radius 5.
    render({boxOp(0, 0, 20, 10, 0xFF000000, 100)}, 20, 10);
    EXPECT_EQ(bitmap.at(10, 0), 0xFF000000u);
    // The nearest point of this corner pixel to the arc's centre (5, 5) is (1, 1), some 5.66 away.
    // That exceeds the clamped radius of 5, so the pixel stays wholly clear.
    EXPECT_EQ(bitmap.at(0, 0), 0u);
    EXPECT_EQ(bitmap.at(19, 9), 0u);
    EXPECT_EQ(bitmap.at(1, 5), 0xFF000000u);  // the middle of a round end is inside
}

TEST_F(RasterizerTest, ShadowDarkensBelowTheBoxAndNotAbove) {
    EngineDrawOp key = boxOp(10, 12, 30, 12, 0xFFCCCCCC, 4);
    key.shadowColor = 0x59000000;  // black at 35 %
    key.shadowOffsetY = 2;
    key.shadowBlur = 3;
    render({key}, 50, 40);
    dumpIfRequested(bitmap, "shadow");
    EXPECT_EQ(bitmap.at(25, 18), 0xFFCCCCCCu);  // the box covers its own shadow
    // The box covers rows 12 to 23 and its shadow's shape, moved down by 2, rows 14 to 25. At
    // distance 1 the row below the box is 24, still inside that shape, while the row above is 11,
    // reached only by the blur. So each pair of rows at the same distance must be darker below.
    for (int d = 1; d <= 4; ++d) {
        const std::uint32_t below = alphaOf(bitmap.at(25, 24 + d - 1));
        const std::uint32_t above = alphaOf(bitmap.at(25, 12 - d));
        EXPECT_GT(below, above) << "at distance " << d;
        EXPECT_GT(below, 0u) << "at distance " << d;
        EXPECT_LE(below, 89u);  // never darker than the shadow colour itself
    }
    // The shadow's shape starts at row 14 and ends with row 25, which puts these two pixels more
    // than 10 rows beyond it, too far for a blur of 3.
    EXPECT_EQ(bitmap.at(25, 3), 0u);  // beyond the blur's reach above
    EXPECT_EQ(bitmap.at(25, 39), 0u);
    EXPECT_EQ(bitmap.at(25, 18) >> 24, 255u);
}

// The box has no fill, so the bitmap holds the shadow alone and can be compared with a mask
// blurred directly, without the cache. Reuse is read from the count of builds, which must not grow
// for a repeated frame or for a move by whole pixels.
TEST_F(RasterizerTest, KeptShadowsMatchFreshlyBlurredOnesAndAreReused) {
    // Eighths of a pixel: the kept mask is built at exactly the position asked for.
    EngineDrawOp key = boxOp(3.125, 4.375, 20, 11, 0, 4);
    key.shadowColor = 0xFF000000;
    key.shadowOffsetY = 2;
    key.shadowBlur = 3;
    render({key}, 40, 30, 1.0);
    const std::uint64_t builds = rasterizer.shadowCache().builds();
    EXPECT_EQ(builds, 1u);

    Bitmap fresh;
    fresh.resize(40, 30);
    Canvas canvas(fresh);
    // The key's own rectangle with the shadow's offset of 2 added to its vertical edges: 4.375 + 2
    // = 6.375 and 6.375 + 11 = 17.375.
    const RoundedRect shape = RoundedRect::make(3.125, 6.375, 23.125, 17.375, key.radii);
    canvas.fillMask(buildShadowMask(shape, blurRadiusToSigma(3), canvas.visibleBounds()), 0xFF000000);
    int worst = 0;
    for (std::size_t i = 0; i < fresh.pixels.size(); ++i) {
        worst = std::max(
            worst, std::abs(static_cast<int>(alphaOf(fresh.pixels[i])) - static_cast<int>(alphaOf(bitmap.pixels[i]))));
    }
    // One step of alpha is allowed between the two ways of drawing. The check after it makes sure
    // that the match isn't between two empty bitmaps.
    EXPECT_LE(worst, 1);
    EXPECT_GT(totalAlpha(fresh), 0u);

    render({key}, 40, 30, 1.0);  // the next frame
    EXPECT_EQ(rasterizer.shadowCache().builds(), builds);
    // Only the whole part of the position changes, from 3.125 to 10.125, so the mask's place
    // within a pixel is the same and the kept one still fits.
    key.x += 7;  // moved by whole pixels: the same mask, drawn elsewhere
    render({key}, 40, 30, 1.0);
    EXPECT_EQ(rasterizer.shadowCache().builds(), builds);
    EXPECT_GT(alphaOf(bitmap.at(28, 18)), 0u);
}

TEST(ShadowCache, StaysWithinItsBudget) {
    const double radii[4] = {4, 4, 4, 4};
    ShadowCache cache(64 * 1024);
    // Each width from 40 to 239 is a new shape, so no lookup can be answered by an earlier mask.
    // The shapes alone add up to 837,000 pixels, so the masks can't all be kept in 64 KiB, and the
    // limit has to hold after every insertion, not just at the end.
    for (int i = 0; i < 200; ++i) {
        int dx = 0, dy = 0;
        const RoundedRect shape = RoundedRect::make(0, 0, 40 + i, 30, radii);
        const CoverageMask* mask = cache.find(shape, 3.0, dx, dy);
        ASSERT_NE(mask, nullptr);
        EXPECT_GE(mask->width, 40 + i);
        EXPECT_LE(cache.bytes(), 64u * 1024u);
    }
    int dx = 0, dy = 0;
    // Null is an ordinary answer here, not an error: it tells the caller that there is no kept
    // mask to draw, so the result must be checked before use.
    EXPECT_EQ(cache.find(RoundedRect::make(0, 0, 5000, 5000, radii), 3.0, dx, dy), nullptr);  // too large to keep
    EXPECT_EQ(cache.find(RoundedRect::make(0, 0, 10, 10, radii), 0.0, dx, dy), nullptr);      // nothing to blur
}

// The box covers pixels 2 to 11 both ways and its shadow, moved by 3, pixels 5 to 14. Without blur
// the shadow's edge is sharp: 14 has the full shadow colour and 15 nothing. Black needs no scaling
// when premultiplied, so the expected value equals the colour given.
TEST_F(RasterizerTest, ShadowWithoutBlurIsTheOffsetShape) {
    EngineDrawOp key = boxOp(2, 2, 10, 10, 0xFFFFFFFF);
    key.shadowColor = 0x59000000;
    key.shadowOffsetX = 3;
    key.shadowOffsetY = 3;
    render({key}, 20, 20);
    EXPECT_EQ(bitmap.at(13, 13), 0x59000000u);
    EXPECT_EQ(bitmap.at(14, 13), 0x59000000u);
    EXPECT_EQ(bitmap.at(15, 13), 0u);
    EXPECT_EQ(bitmap.at(13, 1), 0u);
}

TEST_F(RasterizerTest, ShadowIsDrawnUnderATranslucentBox) {
    EngineDrawOp box = boxOp(4, 4, 12, 12, 0x40FFFFFF);
    box.shadowColor = 0xFF000000;
    // With no blur and no offset the shadow has exactly the box's shape and lies entirely beneath
    // it.
    box.shadowBlur = 0;
    render({box}, 20, 20);
    // White at 25 % over the opaque black shadow: the shadow is not cut out under the box.
    EXPECT_EQ(bitmap.at(10, 10), 0xFF404040u);
}

// A few keyboard keys at ratio 1.5 on an opaque background that ends inside a pixel row.
std::vector<EngineDrawOp> keysOnBackground() {
    // At the ratio of 1.5 this ends at 90.6 × 60.4995, within the last column and the last row of
    // the 91 × 61 bitmap that the tests use. Those pixels are partly covered, so leftovers from
    // before the render would show through there if they weren't cleared.
    std::vector<EngineDrawOp> ops = {boxOp(0, 0, 60.4, 40.333, 0xFF757575)};
    for (int i = 0; i < 3; ++i) {
        // The uneven steps put each key at a different fraction of a pixel: at 1.5 the left edges
        // fall on 4.5, 33.7725 and 63.045. A shape kept for one key and wrongly used for another
        // would therefore show at the edges.
        EngineDrawOp key = boxOp(3 + i * 19.515, 4.5833 + i * 9.19, 16.3951, 13, i == 1 ? 0xFFAAAAAA : 0xFFCCCCCC, 4);
        key.shadowColor = 0x59000000;
        key.shadowOffsetY = 2;
        key.shadowBlur = 3;
        ops.push_back(key);
    }
    // Overlaps the last key and is drawn after it, so its result depends on the pixels already
    // there as well as on its own.
    EngineDrawOp glass = boxOp(40.25, 20.5, 15, 12, 0x80FFFFFF, 3);  // translucent: its shadow shows through
    glass.shadowColor = 0x59000000;
    glass.shadowBlur = 3;
    ops.push_back(glass);
    return ops;
}

TEST_F(RasterizerTest, KeptShapesAndShadowsDrawByteForByteAsDrawingEachStepInFull) {
    // The reference clears every pixel, draws every shadow pixel, then fills pixel by pixel.
    const double ratio = 1.5;
    const std::vector<EngineDrawOp> ops = keysOnBackground();
    Bitmap reference;
    reference.resize(91, 61);
    Canvas canvas(reference);
    ShadowCache shadows;
    for (const EngineDrawOp& op : ops) {
        // Geometry is scaled to device pixels before the shape is made, as the mask and the fill
        // both work in them. One radius serves all four corners, since the boxes of this frame are
        // built with a single one.
        const RoundedRect shape = RoundedRect::make(op.x * ratio, op.y * ratio, (op.x + op.width) * ratio,
                                                    (op.y + op.height) * ratio,
                                                    std::vector<double>(4, op.radii[0] * ratio).data());
        if (op.shadowColor) {
            int dx = 0, dy = 0;
            // The shadow's offset and its blur are logical values too, so both are multiplied by
            // the ratio. `dx` and `dy` come back as the whole-pixel shift at which to draw the
            // mask, and leaving them out would put it in the wrong place.
            const CoverageMask* mask = shadows.find(shape.translated(0, op.shadowOffsetY * ratio),
                                                    blurRadiusToSigma(op.shadowBlur) * ratio, dx, dy);
            ASSERT_NE(mask, nullptr);
            canvas.fillMask(*mask, dx, dy, premultiply(op.shadowColor));
        }
        // The fill must come after the shadow, since source-over blending depends on the order and
        // the glass box lets its shadow show through.
        canvas.fillRoundedRect(shape, premultiply(op.fill));
    }
    // The first frame finds the rasteriser's caches empty and fills them; the second draws from
    // what was kept. Both must equal the reference, which uses a shadow cache of its own and so
    // shares no state with the rasteriser.
    for (int frame = 0; frame < 2; ++frame) {  // built, then kept
        render(ops, 91, 61, ratio);            // over leftover pixels, which must not show anywhere
        EXPECT_EQ(bitmap.pixels, reference.pixels) << "frame " << frame;
    }
    // Shows that box shapes were in fact kept, so that the second frame had something to reuse.
    EXPECT_GT(rasterizer.boxCoverageCache().entries(), 0u);
}

TEST_F(RasterizerTest, RenderingAnAreaGivesItsPixelsAsTheWholeRenderAndKeepsTheRest) {
    const std::vector<EngineDrawOp> ops = keysOnBackground();
    // A copy, because `bitmap` is filled with a marker and drawn into again for each area below.
    const Bitmap whole = render(ops, 91, 61, 1.5);
    // Areas cutting through a key and its shadow, the background's edge, or beyond the bitmap.
    for (const PhysicalRect& area : {PhysicalRect{10, 12, 37, 30}, PhysicalRect{70, 40, 200, 90},
                                     PhysicalRect{-5, -5, 3, 100}, PhysicalRect{20, 20, 20, 40}}) {
        // The marker value makes any write outside the area visible, even one that only clears.
        // The last area has equal left and right edges and so holds no pixels: the whole bitmap
        // must keep the marker.
        bitmap.resize(91, 61, 0xDEADBEEF);
        rasterizer.render(ops.data(), ops.size(), 1.5, bitmap, area);
        for (int y = 0; y < 61; ++y) {
            for (int x = 0; x < 91; ++x) {
                // Areas are half-open: `left` and `top` belong to them, `right` and `bottom`
                // don't.
                const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
                ASSERT_EQ(bitmap.at(x, y), inside ? whole.at(x, y) : 0xDEADBEEFu)
                    << "pixel " << x << "," << y << " of area " << area.left << "," << area.top << "–" << area.right
                    << "," << area.bottom;
            }
        }
    }
}

// The border is drawn wholly inside the box's edge. At ratio 2 the box starts at 4 and the border
// takes pixels 4 to 9, so 3 is clear and 10 already has the fill; on the right it takes 30 to 35.
TEST_F(RasterizerTest, BorderHasItsWidthInsideTheEdgeAtEveryRatio) {
    for (double ratio : {1.0, 2.0}) {
        EngineDrawOp box = boxOp(2, 2, 16, 16, 0xFFFFFFFF);
        box.borderWidth = 3;
        box.borderColor = 0xFFFF0000;
        render({box}, static_cast<int>(20 * ratio), static_cast<int>(20 * ratio), ratio);
        const int y = static_cast<int>(10 * ratio);
        const int left = static_cast<int>(2 * ratio);
        const int width = static_cast<int>(3 * ratio);
        EXPECT_EQ(bitmap.at(left - 1, y), 0u) << "ratio " << ratio;
        for (int x = left; x < left + width; ++x)
            EXPECT_EQ(bitmap.at(x, y), 0xFFFF0000u) << "ratio " << ratio << " x " << x;
        EXPECT_EQ(bitmap.at(left + width, y), 0xFFFFFFFFu) << "ratio " << ratio;
        // Same on the right and at the top.
        const int right = static_cast<int>(18 * ratio);
        EXPECT_EQ(bitmap.at(right - width, y), 0xFFFF0000u);
        EXPECT_EQ(bitmap.at(right - width - 1, y), 0xFFFFFFFFu);
        // The box is square and `y` is its middle, so it serves as the x of a column through the
        // top border.
        EXPECT_EQ(bitmap.at(y, left + width - 1), 0xFFFF0000u);
        EXPECT_EQ(bitmap.at(y, left + width), 0xFFFFFFFFu);
    }
}

// The corner's arc is centred on (12, 12), and the ring lies between the radii 10 and 12. Pixel
// centres on the diagonal decide the cases: (1, 1) is 14.8 away and outside, (4, 4) is 10.6 away
// and in the ring, (7, 7) is 6.4 away and inside it.
TEST_F(RasterizerTest, BorderOfRoundedBoxFollowsTheCorner) {
    EngineDrawOp box = boxOp(0, 0, 40, 40, 0, 12);
    box.borderWidth = 2;
    box.borderColor = 0xFF00FF00;
    render({box}, 40, 40);
    EXPECT_EQ(bitmap.at(20, 0), 0xFF00FF00u);
    EXPECT_EQ(bitmap.at(20, 20), 0u);  // no fill: the inside stays clear
    EXPECT_EQ(bitmap.at(1, 1), 0u);    // the corner is cut
    // Along the diagonal of the corner the ring lies about 12 × (1 − 1/√2) ≈ 3.5 px in.
    EXPECT_GT(alphaOf(bitmap.at(4, 4)), 128u);
    EXPECT_EQ(bitmap.at(7, 7), 0u);
}

// A stroke lies half on each side of its path and stops at its end points. Two pixels of width at
// y = 10 cover rows 9 and 10 in full; one pixel covers 9.5 to 10.5, half of each row, hence 128.
// The line from x = 2 to 22 leaves column 22 empty.
TEST_F(RasterizerTest, LinesAreStrokedAcrossTheirPath) {
    struct Case {
        const char* name;
        EngineDrawOp op;
        int x, y;
        std::uint32_t alpha;
    };
    const std::vector<Case> cases = {
        {"2 px horizontal, upper half", lineOp(2, 10, 20, 0, 2, 0xFF000000), 10, 9, 255},
        {"2 px horizontal, lower half", lineOp(2, 10, 20, 0, 2, 0xFF000000), 10, 10, 255},
        {"2 px horizontal, above", lineOp(2, 10, 20, 0, 2, 0xFF000000), 10, 8, 0},
        {"2 px horizontal, below", lineOp(2, 10, 20, 0, 2, 0xFF000000), 10, 11, 0},
        {"2 px horizontal, past its end", lineOp(2, 10, 20, 0, 2, 0xFF000000), 22, 10, 0},
        {"1 px on a pixel boundary", lineOp(2, 10, 20, 0, 1, 0xFF000000), 10, 9, 128},
        {"1 px vertical on a pixel centre", lineOp(5.5, 2, 0, 20, 1, 0xFF000000), 5, 12, 255},
        {"1 px vertical, neighbour", lineOp(5.5, 2, 0, 20, 1, 0xFF000000), 6, 12, 0},
        {"drawn backwards", lineOp(22, 10, -20, 0, 2, 0xFF000000), 10, 9, 255},
        {"diagonal crosses its middle", lineOp(0, 0, 24, 24, 2, 0xFF000000), 12, 12, 255},
        {"diagonal off its path", lineOp(0, 0, 24, 24, 2, 0xFF000000), 12, 5, 0},
    };
    // Each case gets a bitmap of its own, so no stroke can cover up for another. The difference of
    // 1 allows for rounding of partial coverage.
    for (const Case& c : cases) {
        render({c.op}, 24, 24);
        EXPECT_NEAR(static_cast<int>(alphaOf(bitmap.at(c.x, c.y))), static_cast<int>(c.alpha), 1) << c.name;
    }
}

TEST_F(RasterizerTest, ClipConfinesDrawingAndPopsRestoreIt) {
    // Nested clips intersect: x 5 to 15 with 0 to 12 and y 5 to 15 with 0 to 30 leave x 5 to 12
    // and y 5 to 15, so (11, 14) is the last pixel drawn. Each pop undoes only the latest push, so
    // two are needed before the red box can show outside.
    render({clipOp(5, 5, 10, 10), clipOp(0, 0, 12, 30), boxOp(0, 0, 30, 30, 0xFF00FF00), kindOp(ENGINE_OP_POP_CLIP),
            kindOp(ENGINE_OP_POP_CLIP), boxOp(20, 20, 5, 5, 0xFFFF0000)},
           30, 30);
    EXPECT_EQ(bitmap.at(4, 10), 0u);
    EXPECT_EQ(bitmap.at(5, 5), 0xFF00FF00u);
    EXPECT_EQ(bitmap.at(11, 14), 0xFF00FF00u);
    EXPECT_EQ(bitmap.at(12, 10), 0u);           // cut by the inner clip
    EXPECT_EQ(bitmap.at(10, 15), 0u);           // cut by the outer clip
    EXPECT_EQ(bitmap.at(22, 22), 0xFFFF0000u);  // drawn after both pops
    EXPECT_EQ(rasterizer.lastReport().skipped, 0u);
}

TEST_F(RasterizerTest, FractionalClipEdgesAreAntiAliased) {
    // The clip runs from x = 5.5 to 15.5, so columns 5 and 15 are half covered although the box
    // itself spans them fully.
    render({clipOp(5.5, 0, 10, 30), boxOp(0, 0, 30, 30, 0xFF0000FF), kindOp(ENGINE_OP_POP_CLIP)}, 30, 30);
    EXPECT_EQ(bitmap.at(4, 3), 0u);
    EXPECT_NEAR(static_cast<int>(alphaOf(bitmap.at(5, 3))), 128, 1);
    EXPECT_EQ(bitmap.at(6, 3), 0xFF0000FFu);
    EXPECT_NEAR(static_cast<int>(alphaOf(bitmap.at(15, 3))), 128, 1);
    EXPECT_EQ(bitmap.at(16, 3), 0u);
}

TEST_F(RasterizerTest, OpacityMultipliesAlphaOfWhatFollows) {
    // Nested opacities multiply: the first box is drawn at 0.5, the second at 0.5 × 0.5 = 0.25,
    // which is 64 of 255, and the third at full strength again after both pops.
    render({kindOp(ENGINE_OP_PUSH_OPACITY, 0.5), boxOp(0, 0, 10, 10, 0xFFFF0000), kindOp(ENGINE_OP_PUSH_OPACITY, 0.5),
            boxOp(10, 0, 10, 10, 0xFFFF0000), kindOp(ENGINE_OP_POP_OPACITY), kindOp(ENGINE_OP_POP_OPACITY),
            boxOp(20, 0, 10, 10, 0xFFFF0000)},
           30, 10);
    EXPECT_NEAR(static_cast<int>(alphaOf(bitmap.at(5, 5))), 128, 1);
    // Opacity has to scale the colour along with the alpha: for pure red the red byte must equal
    // the alpha byte, with green and blue at zero.
    EXPECT_EQ(bitmap.at(5, 5) & 0xFFFFFF, (bitmap.at(5, 5) >> 24) << 16);  // premultiplied red
    EXPECT_NEAR(static_cast<int>(alphaOf(bitmap.at(15, 5))), 64, 1);
    EXPECT_EQ(bitmap.at(25, 5), 0xFFFF0000u);
}

TEST_F(RasterizerTest, GeometryScalesWithThePixelRatio) {
    // At 1.5 a box at (2, 2) of 10 × 6 covers device pixels 3..17 × 3..11 exactly.
    render({boxOp(2, 2, 10, 6, 0xFF000000)}, 20, 14, 1.5);
    EXPECT_EQ(bitmap.at(3, 3), 0xFF000000u);
    EXPECT_EQ(bitmap.at(17, 11), 0xFF000000u);
    EXPECT_EQ(bitmap.at(2, 5), 0u);
    EXPECT_EQ(bitmap.at(18, 5), 0u);
    EXPECT_EQ(bitmap.at(8, 12), 0u);
    // Logical edges at 1 and 11 fall on half device pixels 1.5 and 16.5.
    render({boxOp(1, 1, 10, 10, 0xFF000000)}, 20, 20, 1.5);
    EXPECT_NEAR(static_cast<int>(alphaOf(bitmap.at(1, 8))), 128, 1);
    EXPECT_EQ(bitmap.at(2, 8), 0xFF000000u);
    EXPECT_NEAR(static_cast<int>(alphaOf(bitmap.at(16, 8))), 128, 1);
    EXPECT_EQ(bitmap.at(17, 8), 0u);
}

// A text op's `y` is the top of its line, not its baseline. The metrics are logical, so the
// baseline in device pixels is (y + ascent) × ratio, and the inked rows are measured against it.
TEST_F(RasterizerTest, TextSitsOnItsBaseline) {
    const std::string text = "H";
    for (double ratio : {1.0, 1.5, 2.0}) {
        const EngineTextStyle style{"Liberation Sans", 20, 400, 0xFF000000};
        const auto measured = layout.measure(text.data(), text.size(), style);
        ASSERT_TRUE(measured.ok()) << measured.error();
        const EngineTextMetrics m = *measured;
        render({textOp(text, 4, 6, "Liberation Sans", 20, 400)}, static_cast<int>(40 * ratio),
               static_cast<int>(40 * ratio), ratio);
        int top = -1, bottom = -1, leftmost = bitmap.width;
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = 0; x < bitmap.width; ++x) {
                if (alphaOf(bitmap.at(x, y)) > 0) {
                    if (top < 0) top = y;
                    // Rows are visited from the top down, so the last write leaves the lowest
                    // inked row, while `top` is set only once.
                    bottom = y;
                    leftmost = std::min(leftmost, x);
                }
            }
        }
        ASSERT_GE(top, 0) << "ratio " << ratio;
        const double baseline = (6 + m.ascent) * ratio;
        // "H" stands on the baseline and rises about 0.73 em (its cap height).
        EXPECT_NEAR(bottom + 1, baseline, 1.0) << "ratio " << ratio;
        EXPECT_NEAR(baseline - top, 0.73 * 20 * ratio, 1.5) << "ratio " << ratio;
        EXPECT_NEAR(leftmost, (4 + 0.08 * 20) * ratio, 1.5) << "ratio " << ratio;  // left side bearing ≈ 0.08 em
    }
}

TEST_F(RasterizerTest, TextIsRasterisedAtDeviceSize) {
    const std::string text = "Ɓɓ";
    render({textOp(text, 2, 2, "Courier New", 20, 400)}, 60, 40, 1.0);
    const double atOne = static_cast<double>(totalAlpha(bitmap));
    render({textOp(text, 2, 2, "Courier New", 20, 400)}, 120, 80, 2.0);
    const double atTwo = static_cast<double>(totalAlpha(bitmap));
    // Stops here if the text drew nothing, since the division below would then mean nothing.
    ASSERT_GT(atOne, 0);
    // The bitmap doubles along with the ratio, so the same logical area is shown. Twice the size
    // both ways gives four times the ink, with a tenth allowed for the rounding of edges.
    EXPECT_NEAR(atTwo / atOne, 4.0, 0.4);  // ink grows with the area, not a scaled-up small bitmap
}

TEST_F(RasterizerTest, HeavierWeightsPutDownMoreInk) {
    const std::string text = "Ɓɓ";
    auto inkAt = [&](int weight) {
        render({textOp(text, 2, 2, "Courier New", 20, weight)}, 90, 60, 1.5);
        dumpIfRequested(bitmap, "weight_" + std::to_string(weight));
        return totalAlpha(bitmap);
    };
    const std::uint64_t regular = inkAt(400);
    const std::uint64_t semiBold = inkAt(600);
    const std::uint64_t bold = inkAt(700);
    EXPECT_GT(semiBold, regular);
    EXPECT_GT(bold, regular);
    // Equality is allowed: nothing here requires the weights 600 and 700 to look different, only
    // that semi-bold isn't heavier than bold.
    EXPECT_LE(semiBold, bold);
}

TEST_F(RasterizerTest, TextColourAndOpacityApply) {
    const std::string text = "X";
    render({textOp(text, 2, 0, "Liberation Sans", 20, 700, 0xDE000000)}, 30, 30);  // black at 87 %
    std::uint32_t peak = 0;
    for (std::uint32_t p : bitmap.pixels) peak = std::max(peak, alphaOf(p));
    // Only a pixel that the glyph covers completely reaches the colour's own alpha, so the peak is
    // compared rather than a chosen pixel. Bold at size 20 has stems wide enough to hold such
    // pixels.
    EXPECT_EQ(peak, 0xDEu);
    render({kindOp(ENGINE_OP_PUSH_OPACITY, 0.5), textOp(text, 2, 0, "Liberation Sans", 20, 700, 0xFF000000),
            kindOp(ENGINE_OP_POP_OPACITY)},
           30, 30);
    peak = 0;
    for (std::uint32_t p : bitmap.pixels) peak = std::max(peak, alphaOf(p));
    EXPECT_NEAR(static_cast<int>(peak), 128, 1);
}

TEST_F(RasterizerTest, UnknownFamilyDrawsWithTheBundledFaceOfItsKind) {
    const std::string text = "Ab";
    // Returns the pixels by value, so each result survives the next call, which draws into the
    // same bitmap.
    auto pixelsFor = [&](const char* family) {
        render({textOp(text, 1, 1, family, 16, 400)}, 40, 24);
        return bitmap.pixels;
    };
    const auto unknown = pixelsFor("No Such Family");
    // Makes sure that real ink was drawn before frames are compared, as two blank frames would be
    // equal as well.
    EXPECT_GT(std::count_if(unknown.begin(), unknown.end(), [](std::uint32_t p) { return p != 0; }), 20);
    EXPECT_EQ(unknown, pixelsFor("Liberation Sans"));
    EXPECT_EQ(pixelsFor("Courier New"), pixelsFor("Liberation Mono"));
    EXPECT_NE(pixelsFor("Courier New"), unknown);
}

TEST_F(RasterizerTest, ZeroWidthCodePointsDrawNothingAndTakeNoRoom) {
    auto pixelsOf = [&](const std::string& line, const char* family) {
        render({textOp(line, 2.5, 2, family, 20, 400)}, 75, 45, 1.5);
        return bitmap.pixels;
    };
    // A soft hyphen has a visible glyph in these fonts and a word joiner none (it would show the
    // missing-glyph box); the data says neither draws.
    struct Inserted {
        const char* name;
        std::string utf8;
    };
    const Inserted zeroWidth[] = {{"zero-width space", "\u200B"},
                                  {"soft hyphen", "\u00AD"},
                                  {"word joiner", "\u2060"},
                                  {"byte order mark", "\uFEFF"},
                                  {"zero-width joiner", "\u200D"},
                                  {"variation selector", "\uFE0F"},
                                  {"delete", "\x7F"}};
    for (const char* family : {"Courier New", "Arial"}) {
        const std::vector<std::uint32_t> plain = pixelsOf("AVb", family);
        for (const Inserted& z : zeroWidth) {
            // The code point stands at the start, at the end and between the letters, so any
            // advance it took would shift at least one letter. Putting it between A and V also
            // requires the spacing of that pair to stay as it is without it.
            const std::string line = z.utf8 + "A" + z.utf8 + "V" + z.utf8 + "b" + z.utf8;
            EXPECT_EQ(pixelsOf(line, family), plain) << family << " with a " << z.name;
        }
    }
}

TEST_F(RasterizerTest, CombiningMarkDrawsOverTheLetterBeforeIt) {
    constexpr double ratio = 1.5, left = 2;
    for (const char* family : {"Courier New", "Arial"}) {
        const auto measured = layout.measure("e", 1, EngineTextStyle{family, 20, 400, 0xFF000000});
        ASSERT_TRUE(measured.ok()) << measured.error();
        const EngineTextMetrics e = *measured;
        const std::string plainText = "ex", markedText = "e\u0301x";
        render({textOp(plainText, left, 2, family, 20, 400)}, 40, 30, ratio);
        // Must be copied before the next render, which reuses `bitmap`.
        const Bitmap plain = bitmap;
        render({textOp(markedText, left, 2, family, 20, 400)}, 40, 30, ratio);
        dumpIfRequested(bitmap, std::string("combining_acute_") + family);
        int plainTop = plain.height;
        // Finds the first inked row of the plain text. The loop ends once `plainTop` is set, and
        // the rest of that row can only set it to the same value.
        for (int y = 0; y < plain.height && plainTop == plain.height; ++y) {
            for (int x = 0; x < plain.width; ++x) {
                if (alphaOf(plain.at(x, y)) > 0) plainTop = y;
            }
        }
        // What differs is the mark alone: above the letters, within the e's advance, centred on it;
        // the x after it is where it is without the mark.
        std::uint64_t ink = 0;
        double weightedX = 0;
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = 0; x < bitmap.width; ++x) {
                if (bitmap.at(x, y) == plain.at(x, y)) continue;
                // A changed pixel at or below the letters' top would mean that the `e` or the `x`
                // had itself moved or altered.
                EXPECT_LT(y, plainTop) << family << " at " << x << "," << y;
                EXPECT_GE(x, std::floor(left * ratio)) << family << " at " << x << "," << y;
                EXPECT_LE(x, std::ceil((left + e.width) * ratio)) << family << " at " << x << "," << y;
                ink += alphaOf(bitmap.at(x, y));
                // Sums pixel centres weighted by their ink; divided by the ink, this gives the
                // mark's centre of gravity, which must lie within one pixel of the middle of the
                // `e`'s advance.
                weightedX += (x + 0.5) * alphaOf(bitmap.at(x, y));
            }
        }
        // Also protects the division on the next line from an ink of zero.
        ASSERT_GT(ink, 5u * 255) << family;  // a thin acute: some ten pixels of full ink
        EXPECT_NEAR(weightedX / static_cast<double>(ink), (left + e.width / 2) * ratio, 1.0) << family;
    }
}

// Repeating a frame must add hits and no misses. The counters keep counting when the system fonts
// are cleared: the four different letters then cost four more misses, and just four entries
// remain, so the old glyphs were dropped rather than kept beside the new ones.
TEST_F(RasterizerTest, RepeatedFramesReuseCachedGlyphs) {
    const std::string letters = "ƁɓƊɗ";
    const std::vector<EngineDrawOp> frame = {textOp(letters, 3.25, 2, "Courier New", 20, 600)};
    render(frame, 120, 40, 1.5);
    const std::vector<std::uint32_t> first = bitmap.pixels;
    const GlyphCacheStats before = layout.glyphCacheStats();
    render(frame, 120, 40, 1.5);
    EXPECT_EQ(layout.glyphCacheStats().misses, before.misses);
    EXPECT_GT(layout.glyphCacheStats().hits, before.hits);
    EXPECT_EQ(bitmap.pixels, first);
    // A font change forgets them: they are drawn anew, alike.
    fonts.clearSystemFonts();
    render(frame, 120, 40, 1.5);
    EXPECT_EQ(layout.glyphCacheStats().misses, before.misses + 4);
    EXPECT_EQ(layout.glyphCacheStats().entries, 4u);
    EXPECT_EQ(bitmap.pixels, first);
}

TEST_F(RasterizerTest, MalformedOpsAreSkippedWithoutHarm) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::string text = "Ɓa";
    std::vector<EngineDrawOp> ops = {
        kindOp(ENGINE_OP_POP_CLIP),  // pop without a push
        kindOp(ENGINE_OP_POP_OPACITY),
        kindOp(99),  // unknown kind
        kindOp(-1),
        boxOp(nan, 0, 10, 10, 0xFF000000),
        boxOp(0, 0, inf, 10, 0xFF000000),
        boxOp(0, 0, -5, 10, 0xFF000000),
        lineOp(0, nan, 5, 0, 1, 0xFF000000),
        lineOp(0, 0, 5, 0, -1, 0xFF000000),
        clipOp(0, 0, nan, 4),  // pushed as no clip, so the pop stays paired
        kindOp(ENGINE_OP_POP_CLIP),
        kindOp(ENGINE_OP_PUSH_OPACITY, nan),  // likewise
        kindOp(ENGINE_OP_POP_OPACITY),
        textOp(text, nan, 0, "Courier New", 20, 400),
        textOp(text, 0, 0, "Courier New", nan, 400),
        textOp(text, 0, 0, "Courier New", -3, 400),
        textOp(text, 0, 0, "Courier New", 1e9, 400),  // too large to rasterise
    };
    // The length stays at the text's own 3 bytes, so only the null pointer can tell the rasteriser
    // not to read them.
    EngineDrawOp nullText = textOp(text, 0, 0, "Courier New", 20, 400);
    nullText.text = nullptr;
    ops.push_back(nullText);
    // The ops that follow are extreme but mostly legal and are counted apart. A malformed push
    // counts as skipped, yet it still takes its place on the stack, so the pop that closes it is a
    // normal op.
    const std::size_t malformed = ops.size() - 2;  // all but the two pops that close pushes
    // Legal but extreme: far away, huge, enormously blurred; nothing must be written out of bounds.
    EngineDrawOp far = boxOp(-1e300, -1e300, 2e300, 2e300, 0xFF00FF00, 1e300);
    far.shadowColor = 0xFF000000;
    far.shadowBlur = 1e12;
    ops.push_back(far);
    ops.push_back(textOp(text, 1e12, -1e12, "Courier New", 20, 400));
    ops.push_back(lineOp(-1e200, 5, 2e200, 0, 1e100, 0xFF00FF00));
    EngineDrawOp weird = boxOp(1, 1, 4, 4, 0xFF000000);
    weird.radii[2] = nan;
    ops.push_back(weird);
    ops.push_back(kindOp(ENGINE_OP_PUSH_CLIP));  // a zero-size clip: nothing after it shows
    ops.push_back(boxOp(0, 0, 16, 16, 0xFFFFFFFF));
    ops.push_back(kindOp(ENGINE_OP_POP_CLIP));
    // Pushes still open when the list ends aren't counted as skipped.
    ops.push_back(kindOp(ENGINE_OP_PUSH_OPACITY, 0.25));  // left open at the end
    ops.push_back(clipOp(0, 0, 8, 8));

    render(ops, 16, 16);
    // The 16 malformed ops plus the box with the NaN radius make 17. The far text, the huge line
    // and the zero-size clip are legal, so they must not raise the count even where nothing of
    // them shows.
    EXPECT_EQ(rasterizer.lastReport().skipped, malformed + 1);  // the NaN radius too
    EXPECT_EQ(bitmap.at(10, 10) >> 24, 255u);                   // the far box (and its shadow) covers the canvas
}

TEST_F(RasterizerTest, UnusableTargetsAndRatiosDrawNothing) {
    const std::vector<EngineDrawOp> ops = {boxOp(0, 0, 10, 10, 0xFF000000)};
    for (double ratio :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // The target is cleared even when the ratio can't be used: the helper fills it with a
        // non-zero pattern first, and the sum of alpha must still come out as zero.
        render(ops, 10, 10, ratio);
        EXPECT_EQ(totalAlpha(bitmap), 0u) << "ratio " << ratio;
        EXPECT_EQ(rasterizer.lastReport().drawn, 0u);
    }
    // The size promises 10,000 pixels but only ten are stored. Just those ten may be cleared, and
    // nothing may be drawn, as writing by width and height would run past the end of the vector.
    Bitmap inconsistent;
    inconsistent.width = 100;
    inconsistent.height = 100;
    inconsistent.pixels.assign(10, 0xFFFFFFFF);
    rasterizer.render(ops.data(), ops.size(), 1.0, inconsistent);
    EXPECT_EQ(inconsistent.pixels, std::vector<std::uint32_t>(10, 0u));
    // A null list with a count above zero must be treated as nothing to draw, without reading an
    // op.
    rasterizer.render(nullptr, 5, 1.0, bitmap);
    EXPECT_EQ(rasterizer.lastReport().drawn, 0u);
}

// Text that finds no font is counted on its own and not as drawn, and it doesn't end the render:
// the box after it still appears.
TEST(RasterizerWithoutFonts, TextIsReportedAndShapesStillDraw) {
    FontSystem none;
    const UnicodeData unicode;
    TextLayout layout(none, unicode);
    Rasterizer rasterizer(layout);
    Bitmap bitmap;
    bitmap.resize(10, 10);
    const std::string text = "a";
    const std::vector<EngineDrawOp> ops = {textOp(text, 0, 0, "Courier New", 12, 400), boxOp(0, 0, 5, 5, 0xFF000000)};
    rasterizer.render(ops.data(), ops.size(), 1.0, bitmap);
    EXPECT_EQ(rasterizer.lastReport().textWithoutFont, 1u);
    EXPECT_EQ(rasterizer.lastReport().drawn, 1u);
    EXPECT_EQ(bitmap.at(2, 2), 0xFF000000u);
}

// ---- drawing part of a frame ----

// A little of everything the keyboard draws: shadows (kept and built for the visible part),
// borders, fractional clips, opacity, lines and text.
std::vector<EngineDrawOp> mixedFrame(const std::string& label, std::uint32_t keyFill) {
    // The text op of this frame points into `label`, so the string passed in must outlive the
    // returned list.
    EngineDrawOp key = boxOp(10.25, 12.5, 53.4, 33, keyFill, 4);
    key.shadowColor = 0x59000000;
    key.shadowOffsetY = 2;
    key.shadowBlur = 3;
    EngineDrawOp large = boxOp(80, 8, 190, 150, 0xFF5DADE2, 6);  // too large a shadow to keep
    large.shadowColor = 0x80000000;
    large.shadowBlur = 40;
    large.borderWidth = 1.5;
    large.borderColor = 0xFF222222;
    // The order matters: the clip and the opacity act on the large box and the line between their
    // pushes and pops, while the last line is drawn after both pops and so at full strength across
    // the whole width.
    return {boxOp(0, 0, 300, 200, 0xFF757575),
            key,
            textOp(label, 24, 16, "Dorvanex Mono", 20, 600, 0xDE000000),
            clipOp(70.3, 20.6, 160.2, 110.7),
            kindOp(ENGINE_OP_PUSH_OPACITY, 0.6),
            large,
            lineOp(90, 30, 120, 70, 2.5, 0xFFC0392B),
            kindOp(ENGINE_OP_POP_OPACITY),
            kindOp(ENGINE_OP_POP_CLIP),
            lineOp(0, 180.5, 300, 0, 1, 0xFF000000)};
}

TEST_F(RasterizerTest, RegionsRepaintExactlyWhatAFullRenderPaintsAndNothingElse) {
    // Named strings rather than temporaries, because both op lists go on pointing at their bytes
    // for the whole test.
    const std::string before = "\u015C", after = "\u0166";
    const auto oldOps = mixedFrame(before, 0xFFCCCCCC);
    const auto newOps = mixedFrame(after, 0xFF888888);
    struct Case {
        const char* name;
        std::vector<PhysicalRect> regions;
    };
    const std::vector<Case> cases = {
        {"one key", {{5, 8, 90, 70}}},
        {"across a shadow's edge", {{60, 0, 85, 40}}},
        {"inside the fractional clip, cut across its edges", {{100, 20, 250, 22}, {105, 129, 110, 140}}},
        {"under the large shadow, away from its box", {{270, 150, 300, 200}}},
        {"single pixels", {{0, 0, 1, 1}, {299, 199, 300, 200}, {150, 90, 151, 91}}},
        {"partly outside the frame", {{-20, -20, 30, 30}, {280, 190, 400, 400}}},
        {"the whole frame", {{0, 0, 450, 300}}},
    };
    for (const double ratio : {1.0, 1.5}) {
        const int w = static_cast<int>(300 * ratio), h = static_cast<int>(200 * ratio);
        // Both frames are copies, since the two calls draw into the same bitmap: `full` says what
        // the regions must become and `old` what the rest must stay.
        const Bitmap full = render(newOps, w, h, ratio);
        const Bitmap old = render(oldOps, w, h, ratio);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at ratio " + std::to_string(ratio));
            // Each case starts from the old frame, so leftovers of one set of regions can't hide
            // an error in the next.
            Bitmap part = old;
            rasterizer.renderRegions(newOps.data(), newOps.size(), ratio, part, c.regions);
            // All ten ops count, clips and opacity included, and each counts once however many
            // regions are painted and whether or not it touches them.
            EXPECT_EQ(rasterizer.lastReport().drawn, newOps.size());
            std::size_t wrongInside = 0, touchedOutside = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Regions are in device pixels and aren't scaled, so the same rectangle cuts a
                    // different part of the picture at each ratio. The one of 450 × 300 is exactly
                    // the frame at 1.5 and reaches beyond it at 1.0.
                    const bool inside = std::any_of(c.regions.begin(), c.regions.end(), [&](const PhysicalRect& r) {
                        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                    });
                    // Adds 1 for each differing pixel, so a failure reports how many are wrong in
                    // a single message.
                    if (inside) wrongInside += part.at(x, y) != full.at(x, y);
                    if (!inside) touchedOutside += part.at(x, y) != old.at(x, y);
                }
            }
            EXPECT_EQ(wrongInside, 0u);
            EXPECT_EQ(touchedOutside, 0u);
        }
    }
}

TEST_F(RasterizerTest, AnOpsPaintedAreaHoldsEveryPixelItDraws) {
    const std::string accented = "\u015C\u00C9", hooked = "\u0181";
    EngineDrawOp shadowed = boxOp(20.3, 15.7, 40, 30, 0xFFCCCCCC, 4);
    shadowed.shadowColor = 0xFF000000;
    shadowed.shadowOffsetX = -3;
    shadowed.shadowOffsetY = 5;
    shadowed.shadowBlur = 6;
    // With no fill and no blur, only the displaced shadow is drawn, at x 37.5 to 57.5 for ratio 1.
    // An area taken from the box alone, 30 to 50, would miss its right part.
    EngineDrawOp hardShadow = boxOp(30, 30, 20, 10, 0, 0);
    hardShadow.shadowColor = 0xFF000000;
    hardShadow.shadowOffsetX = 7.5;
    EngineDrawOp bordered = boxOp(10.5, 10.5, 30, 20, 0, 3);
    bordered.borderWidth = 2;
    bordered.borderColor = 0xFF000000;
    struct Case {
        const char* name;
        EngineDrawOp op;
    };
    const std::vector<Case> cases = {
        {"box with a soft shadow", shadowed},
        {"a hard shadow alone", hardShadow},
        {"border", bordered},
        {"slanted line", lineOp(10, 70, 60, -50, 3, 0xFF000000)},
        {"level line", lineOp(5.5, 40.25, 70, 0, 1.5, 0xFF000000)},
        {"accented capitals", textOp(accented, 12, 20, "Dorvanex Sans", 28, 700)},
        {"hooked letter, semi-bold mono", textOp(hooked, 40, 30, "Dorvanex Mono", 20, 600)},
    };
    for (const double ratio : {1.0, 1.5, 2.25}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at ratio " + std::to_string(ratio));
            const auto area = rasterizer.paintedArea(c.op, ratio);
            ASSERT_TRUE(area.has_value());
            const int w = static_cast<int>(100 * ratio), h = static_cast<int>(100 * ratio);
            const Bitmap& drawn = render({c.op}, w, h, ratio);
            std::size_t outside = 0, inside = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    if (drawn.at(x, y) == 0) continue;
                    // The area has fractional edges, so it is widened to whole pixels before the
                    // test. The level line at ratio 1 covers y 39.5 to 41: rounding outward takes
                    // in row 39, which is only half covered but still drawn.
                    const bool in = x >= std::floor(area->left) && x < std::ceil(area->right) &&
                                    y >= std::floor(area->top) && y < std::ceil(area->bottom);
                    (in ? inside : outside) += 1;
                }
            }
            // The area need not fit tightly, but something must have been drawn in it; otherwise
            // the check for pixels outside would pass on a blank bitmap.
            EXPECT_GT(inside, 0u);
            EXPECT_EQ(outside, 0u) << "drawn pixels outside the area";
        }
    }
    // The two kinds of nothing must stay apart: no value means that the op affects what others
    // draw, so a caller can't ignore it, while an empty area means that the op changes no pixel.
    EXPECT_FALSE(rasterizer.paintedArea(clipOp(0, 0, 5, 5), 1.0).has_value()) << "a clip draws nothing itself";
    EngineDrawOp malformed = boxOp(0, 0, -4, 5, 0xFF000000);
    const auto none = rasterizer.paintedArea(malformed, 1.0);
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->right > none->left) << "what the rasteriser skips changes nothing";
}

}  // namespace
}  // namespace raster
