/*
 * Gives a tracker with a real rasteriser pairs of display lists and checks the exact rectangles it
 * reports. The first list of a pair only sets the state to compare with; the second gives the
 * result. Because the tracker remembers its last list, the tests either call forget() or paint a
 * known frame before they measure.
 */
#include "runtime/damage_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/font_system.h"
#include "raster/text_layout.h"
#include "raster/unicode_data.h"

namespace common {
// Found by the test macros through the type's own namespace.
static void PrintTo(const PhysicalRect& b, std::ostream* out) {
    *out << "[" << b.left << "," << b.top << " - " << b.right << "," << b.bottom << ")";
}
}  // namespace common

namespace runtime {
namespace {

using common::PhysicalRect;
using Ops = std::vector<EngineDrawOp>;

EngineDrawOp box(double x, double y, double w, double h, std::uint32_t fill) {
    EngineDrawOp op{};
    op.kind = ENGINE_OP_BOX;
    op.x = x;
    op.y = y;
    op.width = w;
    op.height = h;
    op.fill = fill;
    return op;
}

// Takes the op by value, so the caller's box stays without a shadow and can serve as the state
// before. The blur stays 0, which keeps the expected edges easy to work out.
EngineDrawOp shadowed(EngineDrawOp op, double dy) {
    op.shadowColor = 0x80000000;
    op.shadowOffsetY = dy;
    return op;
}

// Builds the ops that push and pop state. The opacity defaults to 0, so a bare
// ENGINE_OP_PUSH_OPACITY hides everything up to its pop; one case below relies on that.
EngineDrawOp marker(int kind, double x = 0, double y = 0, double w = 0, double h = 0, double opacity = 0) {
    EngineDrawOp op{};
    op.kind = kind;
    op.x = x;
    op.y = y;
    op.width = w;
    op.height = h;
    op.opacity = opacity;
    return op;
}

// Text is left out here (the keyboard's pixel test covers it): without fonts it draws nothing.
class DamageTrackerTest : public ::testing::Test {
protected:
    FrameDamage compare(const Ops& ops, double ratio = 1.0, int width = 100, int height = 50) {
        return tracker.compare(ops.data(), ops.size(), ratio, width, height);
    }

    // Members are built in the order they are declared and each is handed the ones above it, so
    // this order must be kept.
    raster::FontSystem noFonts;
    raster::UnicodeData unicode;
    raster::TextLayout text{noFonts, unicode};
    raster::Rasterizer rasterizer{text};
    DamageTracker tracker{rasterizer};
};

TEST_F(DamageTrackerTest, ChangedOpsDamageWhereTheyWereAndWhereTheyAre) {
    // Covers the whole view and is the same in both lists of every case, so it must never show up
    // in the damage.
    const EngineDrawOp background = box(0, 0, 100, 50, 0xFF757575);
    const EngineDrawOp key = box(10, 10, 20, 10, 0xFFCCCCCC);
    const EngineDrawOp other = box(60, 30, 10, 10, 0xFFCCCCCC);
    const EngineDrawOp pushClip = marker(ENGINE_OP_PUSH_CLIP, 0, 0, 15, 50);
    const EngineDrawOp popClip = marker(ENGINE_OP_POP_CLIP);
    struct Case {
        const char* name;
        Ops before, after;
        // The expected rectangles in the order the tracker gives them, which for a moved op is the
        // old place first. An empty list means that nothing needs painting.
        std::vector<PhysicalRect> rects;
    };
    // The key covers 10 to 30 across and 10 to 20 down. Its shadow, 4 lower, ends at 24, and the
    // pixel of rounding makes that 25; above, the key's own top at 10 still reaches higher than
    // the shadow. A move to 40.5 covers 40.5 to 60.5, widened to 40 and 61. In the clip case the
    // key op itself is unchanged: only the clip it carries differs, and the wider of the two,
    // ending at 25, sets the edge.
    const std::vector<Case> cases = {
        {"nothing changed", {background, key, other}, {background, key, other}, {}},
        {"a fill", {background, key, other}, {background, box(10, 10, 20, 10, 0xFFE0E0E0), other}, {{10, 10, 30, 20}}},
        {"a shadow comes, one pixel of rounding beyond it",
         {background, key},
         {background, shadowed(key, 4)},
         {{9, 10, 31, 25}}},
        {"a move: both places",
         {background, key, other},
         {background, box(40.5, 10, 20, 10, 0xFFCCCCCC), other},
         {{10, 10, 30, 20}, {40, 10, 61, 20}}},
        {"an op comes in the middle", {background, other}, {background, key, other}, {{10, 10, 30, 20}}},
        {"an op leaves", {background, key, other}, {background, other}, {{10, 10, 30, 20}}},
        {"a clip narrows: what it hid before and hides now",
         {background, marker(ENGINE_OP_PUSH_CLIP, 0, 0, 25, 50), key, popClip},
         {background, pushClip, key, popClip},
         {{10, 10, 25, 20}}},
        {"an opacity changes what it covers",
         {background, marker(ENGINE_OP_PUSH_OPACITY, 0, 0, 0, 0, 0.5), key, marker(ENGINE_OP_POP_OPACITY)},
         {background, marker(ENGINE_OP_PUSH_OPACITY, 0, 0, 0, 0, 0.25), key, marker(ENGINE_OP_POP_OPACITY)},
         {{10, 10, 30, 20}}},
        {"under no opacity at all nothing shows",
         {background, marker(ENGINE_OP_PUSH_OPACITY), key, marker(ENGINE_OP_POP_OPACITY)},
         {background, marker(ENGINE_OP_PUSH_OPACITY), other, marker(ENGINE_OP_POP_OPACITY)},
         {}},
        {"overlapping changes become one rectangle",
         {background, key, box(25, 15, 10, 10, 0xFF000000)},
         {background, box(10, 10, 20, 10, 0xFF111111), box(25, 15, 10, 10, 0xFF222222)},
         {{10, 10, 35, 25}}},
        {"partly outside the view", {background}, {background, box(90, 40, 30, 30, 0xFF000000)}, {{90, 40, 100, 50}}},
        {"a malformed op draws nothing either way",
         {background, box(10, 10, -5, 10, 0xFF000000)},
         {background, box(10, 10, -6, 10, 0xFF000000)},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cuts each case off from the one before, so the first comparison below must report
        // everything.
        tracker.forget();
        EXPECT_TRUE(compare(c.before).full) << "nothing to compare with";
        const FrameDamage damage = compare(c.after);
        EXPECT_FALSE(damage.full);
        EXPECT_EQ(damage.rects, c.rects);
    }
}

TEST_F(DamageTrackerTest, ManyScatteredChangesBecomeTheirBoundingBox) {
    Ops before{box(0, 0, 100, 50, 0xFF757575)}, after = before;
    // The loop runs to maxRects inclusive, which makes one change more than the limit. The boxes
    // are 4 wide and 10 apart, so none of them merge by overlap and only the limit can unite them.
    // With maxRects at 8, the last box starts at 82 and the expected right edge is 86.
    for (std::size_t i = 0; i <= DamageTracker::maxRects; ++i) {
        const double x = 2 + static_cast<double>(i) * 10;
        before.push_back(box(x, 5, 4, 4, 0xFF000000));
        after.push_back(box(x, 5, 4, 4, 0xFFFFFFFF));
    }
    compare(before);
    const FrameDamage damage = compare(after);
    ASSERT_FALSE(damage.full);
    EXPECT_EQ(damage.rects,
              (std::vector<PhysicalRect>{{2, 5, 2 + 10 * static_cast<int>(DamageTracker::maxRects) + 4, 9}}));
}

TEST_F(DamageTrackerTest, EverythingIsDamagedWhenTheLastFrameIsNoGuide) {
    const Ops ops{box(0, 0, 100, 50, 0xFF757575)};
    struct Case {
        const char* name;
        double ratio;
        int width, height;
        bool forget;
    };
    for (const Case& c : {Case{"another size", 1.0, 120, 50, false}, Case{"another ratio", 1.25, 100, 50, false},
                          Case{"forgotten", 1.0, 100, 50, true}}) {
        SCOPED_TRACE(c.name);
        // Brings the tracker back to the default size and ratio, whatever the previous case left
        // in it.
        compare(ops);
        // Shows that the same list compares as unchanged first, so a full result below can only
        // come from what the case alters.
        ASSERT_FALSE(compare(ops).full);
        if (c.forget) tracker.forget();
        EXPECT_TRUE(compare(ops, c.ratio, c.width, c.height).full);
    }
}

}  // namespace
}  // namespace runtime
