// The contrast measure against known figures, translucent text included.
#include "toolkit/contrast.h"

#include <gtest/gtest.h>

using namespace toolkit;

namespace {

TEST(ContrastTest, KnownPairs) {
    const struct {
        Color foreground;
        Color background;
        double ratio;
    } cases[] = {
        {0xFF000000, 0xFFFFFFFF, 21.0},
        {0xFFFFFFFF, 0xFF000000, 21.0},  // the same either way round
        {0xFFFFFFFF, 0xFFFFFFFF, 1.0},
        {0xFF777777, 0xFFFFFFFF, 4.48},  // the usual example just short of 4.5
        {0xFFFFFFFF, 0xFF5DADE2, 2.46},  // white on a light blue
        {0xFFFFFFFF, 0xFF757575, 4.61},
        {0xFF0000FF, 0xFFFFFFFF, 8.59},  // blue weighs little in luminance
        {0xFF00FF00, 0xFF000000, 15.3},
        {0x80000000, 0xFFFFFFFF, 4.00},  // black at 128/255 over white reads as the grey 0x7F
        {0x00000000, 0xFFFFFFFF, 1.0},   // transparent text does not show
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.foreground.argb << " on " << c.background.argb);
        EXPECT_NEAR(contrastRatio(c.foreground, c.background), c.ratio, 0.01);
    }
}

TEST(ContrastTest, CompositingFollowsTheAlpha) {
    EXPECT_EQ(compositeOver(0xFFFF0000, 0xFF0000FF).argb, 0xFFFF0000u);
    EXPECT_EQ(compositeOver(0x00FF0000, 0xFF0000FF).argb, 0xFF0000FFu);
    EXPECT_EQ(compositeOver(0x80FFFFFF, 0xFF000000).argb, 0xFF808080u);
    EXPECT_DOUBLE_EQ(relativeLuminance(0xFF000000), 0.0);
    EXPECT_DOUBLE_EQ(relativeLuminance(0xFFFFFFFF), 1.0);
}

}  // namespace
