// Layout: rows and columns, flexible space, padding, fixed sizes, alignment.
#include <gtest/gtest.h>

#include "toolkit/testing/fake_engine.h"
#include "toolkit/toolkit.h"

using namespace toolkit;
using toolkit::testing::FakeEngine;
using toolkit::testing::rectOf;

namespace {

// Every rectangle is later looked up by this key, so keys must be unique within one tree.
WidgetPtr fixed(const char* key, double w, double h) { return keyed(key, sizedBox(w, h)); }

// With w about 53.395, the children take 160.185 of the inner 470 and each gap gets about 154.907.
// That puts b at 10 + 53.395 + 154.907 = 218.302 and c at 426.605, its right edge on the padding
// at 480.
TEST(Layout, SpaceBetweenInAPaddedRowMatchesTheHandCalculation) {
    FakeEngine engine(490, 185);
    // A fractional width makes the sums inexact, hence the 0.01 tolerance below.
    const double w = 53.39512162875;
    Binding::instance().runApp(
        padding(EdgeInsets::all(10), row({.mainAxisAlignment = MainAxisAlignment::spaceBetween},
                                         {fixed("a", w, 33), fixed("b", w, 33), fixed("c", w, 33)})));
    engine.pumpFrame();
    // Inner width 470; the two gaps share 470 - 3w equally.
    const double gapWidth = (470 - 3 * w) / 2;
    EXPECT_NEAR(rectOf("a").x, 10, 0.01);
    EXPECT_NEAR(rectOf("b").x, 10 + w + gapWidth, 0.01);
    EXPECT_NEAR(rectOf("c").x, 480 - w, 0.01);
    EXPECT_NEAR(rectOf("c").right(), 480, 0.01);
}

// An expanded without a child still claims its share and so works as a spacer. The last child ends
// at 480: 10 + 50 + 160 + 50 + 160 puts c at 430.
TEST(Layout, EmptyExpandedsBetweenChildrenDivideTheFreeWidthEqually) {
    FakeEngine engine(490, 185);
    Binding::instance().runApp(padding(
        EdgeInsets::symmetric(10, 0),
        row({fixed("a", 50, 20), expanded(nullptr), fixed("b", 50, 20), expanded(nullptr), fixed("c", 50, 20)})));
    engine.pumpFrame();
    EXPECT_NEAR(rectOf("a").x, 10, 0.01);
    EXPECT_NEAR(rectOf("b").x, 10 + 50 + 160, 0.01);  // (470 - 150) / 2 = 160 for each
    EXPECT_NEAR(rectOf("c").x, 430, 0.01);
}

// The uneven padding, 6 above and 10 below, shows that free space is measured inside the insets:
// 153 - 16 leaves 137, the children take 99, and the remaining 38 is split over four gaps. r1
// therefore starts at 15.5, r2 at 58 and r3 at 100.5.
TEST(Layout, ColumnWithSpaceEvenlyLeavesEqualFreeHeightAboveBetweenAndBelow) {
    FakeEngine engine(490, 153);
    Binding::instance().runApp(padding(EdgeInsets::ltrb(10, 6, 10, 10),
                                       column({.mainAxisAlignment = MainAxisAlignment::spaceEvenly},
                                              {fixed("r1", 100, 33), fixed("r2", 100, 33), fixed("r3", 100, 33)})));
    engine.pumpFrame();
    const double free = (153 - 16 - 99) / 4.0;  // 9.5 each
    EXPECT_NEAR(rectOf("r1").y, 6 + free, 0.01);
    EXPECT_NEAR(rectOf("r2").y - rectOf("r1").bottom(), free, 0.01);
    EXPECT_NEAR(rectOf("r3").y - rectOf("r2").bottom(), free, 0.01);
    EXPECT_NEAR(153 - 10 - rectOf("r3").bottom(), free, 0.01);
}

struct AlignmentCase {
    MainAxisAlignment alignment;
    double x1, x2;  // expected left edges of two 100-wide children in a 400-wide row
};

TEST(Layout, MainAxisAlignmentsPlaceChildrenAsExpected) {
    // Each case has 200 of free width. spaceAround gives each child 100, half on either side, so
    // the edges get 50 and the middle 100. spaceEvenly makes three gaps of 66.67, which puts the
    // second child at 66.67 + 100 + 66.67 = 233.33.
    const AlignmentCase cases[] = {
        {MainAxisAlignment::start, 0, 100},        {MainAxisAlignment::end, 200, 300},
        {MainAxisAlignment::center, 100, 200},     {MainAxisAlignment::spaceBetween, 0, 300},
        {MainAxisAlignment::spaceAround, 50, 250}, {MainAxisAlignment::spaceEvenly, 200.0 / 3, 100 + 400.0 / 3},
    };
    for (const AlignmentCase& c : cases) {
        // Each case gets its own engine, so no case depends on the frame pumped for the one
        // before.
        FakeEngine engine(400, 50);
        Binding::instance().runApp(row({.mainAxisAlignment = c.alignment}, {fixed("a", 100, 10), fixed("b", 100, 10)}));
        engine.pumpFrame();
        // The enum's number in the message tells which case of the loop failed.
        EXPECT_NEAR(rectOf("a").x, c.x1, 0.01) << static_cast<int>(c.alignment);
        EXPECT_NEAR(rectOf("b").x, c.x2, 0.01) << static_cast<int>(c.alignment);
        // The row sets no cross axis alignment, so this checks the default: (50 - 10) / 2 = 20.
        EXPECT_NEAR(rectOf("a").y, 20, 0.01) << "centred on the cross axis";
    }
}

// The fixed child is served first, leaving 300 - 60 = 240. Weights 1 and 2 split that into 80 and
// 160, so b starts at 80 + 60 = 140.
TEST(Layout, ExpandedChildrenGetEqualOrWeightedShares) {
    FakeEngine engine(300, 50);
    // The width is left open with nullopt so that the share alone decides it.
    Binding::instance().runApp(row({expanded(keyed("a", sizedBox(std::nullopt, 10))), fixed("mid", 60, 10),
                                    expanded(keyed("b", sizedBox(std::nullopt, 10)), 2)}));
    engine.pumpFrame();
    EXPECT_NEAR(rectOf("a").width, 80, 0.01);
    EXPECT_NEAR(rectOf("mid").x, 80, 0.01);
    EXPECT_NEAR(rectOf("b").x, 140, 0.01);
    EXPECT_NEAR(rectOf("b").width, 160, 0.01);
}

TEST(Layout, CenterAlignAndStretchingColumn) {
    FakeEngine engine(200, 100);
    Binding::instance().runApp(
        stack({center(fixed("c", 40, 20)), align(Alignment::bottomRight(), fixed("br", 10, 10))}));
    engine.pumpFrame();
    // Centring gives (200 - 40) / 2 = 80 and (100 - 20) / 2 = 40. The values are whole numbers, so
    // exact comparison works here.
    EXPECT_EQ(rectOf("c"), (Rect{80, 40, 40, 20}));
    EXPECT_EQ(rectOf("br"), (Rect{190, 90, 10, 10}));

    // A second runApp on the same engine replaces the first tree; the rectangles below come from
    // the next frame.
    Binding::instance().runApp(
        column({.crossAxisAlignment = CrossAxisAlignment::stretch},
               {keyed("full", sizedBox(std::nullopt, 30)), expanded(keyed("rest", box({.fill = 0xFF000000})))}));
    engine.pumpFrame();
    EXPECT_EQ(rectOf("full"), (Rect{0, 0, 200, 30}));
    // The expanded child takes the height left under the first, 100 - 30 = 70, and stretching
    // gives it the full width.
    EXPECT_EQ(rectOf("rest"), (Rect{0, 30, 200, 70}));
}

TEST(Layout, BoxSizesPaddingAndAlignment) {
    FakeEngine engine(300, 200);
    Binding::instance().runApp(center(keyed(
        "outer", box({.width = 100, .height = 60, .padding = EdgeInsets::all(5), .alignment = Alignment::center()},
                     fixed("inner", 20, 10)))));
    engine.pumpFrame();
    // The given width and height include the padding: the box stays 100 by 60 and is centred at
    // (300 - 100) / 2 = 100 and (200 - 60) / 2 = 70.
    EXPECT_EQ(rectOf("outer"), (Rect{100, 70, 100, 60}));
    // The child is centred in what the padding leaves, 90 by 50 starting at (105, 75): 105 + 35 =
    // 140 and 75 + 20 = 95.
    EXPECT_EQ(rectOf("inner"), (Rect{140, 95, 20, 10}));
    // Without an alignment a box shrinks to its padded child.
    Binding::instance().runApp(
        center(keyed("outer", box({.padding = EdgeInsets::ltrb(1, 2, 3, 4)}, fixed("inner", 20, 10)))));
    engine.pumpFrame();
    // The size is 1 + 20 + 3 = 24 by 2 + 10 + 4 = 16, centred at (138, 92); the left and top
    // insets then put the child at (139, 94).
    EXPECT_EQ(rectOf("outer"), (Rect{138, 92, 24, 16}));
    EXPECT_EQ(rectOf("inner"), (Rect{139, 94, 20, 10}));
}

}  // namespace
