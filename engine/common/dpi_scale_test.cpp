/*
 * Checks the pixel arithmetic against tables of worked values, in both directions. Going to
 * physical pixels drops the fraction, going back keeps it, and the last test recovers the whole
 * logical side that a truncated one came from.
 */
#include "common/dpi_scale.h"

#include <gtest/gtest.h>

namespace dpi {
namespace {

TEST(DpiScale, ScaleIsTheDpiOver96AndUnknownCountsAs96) {
    const struct {
        unsigned dpi;
        double scale;
    } cases[] = {{96, 1.0}, {120, 1.25}, {144, 1.5}, {192, 2.0}, {0, 1.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(scaleForDpi(c.dpi), c.scale) << c.dpi;
}

TEST(DpiScale, LogicalToPhysicalTruncatesTowardZero) {
    const struct {
        double logical;
        double scale;
        int physical;
    } cases[] = {
        {490, 1.0, 490}, {490, 1.5, 735}, {185, 1.5, 277},   {185, 1.25, 231},
        {10, 1.5, 15},   {0.9, 1.0, 0},   {-10.5, 1.5, -15},  // positions left of the primary monitor truncate toward
                                                              // zero too
    };
    // The fraction goes whatever its size: 185 x 1.5 = 277.5 gives 277, and 185 x 1.25 = 231.25
    // gives 231.
    for (const auto& c : cases) {
        EXPECT_EQ(toPhysicalPixels(c.logical, c.scale), c.physical) << c.logical << " x " << c.scale;
    }
}

TEST(DpiScale, PhysicalToLogicalKeepsFractions) {
    EXPECT_DOUBLE_EQ(toLogicalPixels(735, 1.5), 490);
    EXPECT_DOUBLE_EQ(toLogicalPixels(277, 1.5), 277 / 1.5);
    EXPECT_DOUBLE_EQ(toLogicalPixels(-1600, 1.25), -1280);
}

// 277 / 1.5 is about 184.67, which truncates to 184 and is raised to 185. An exact 735 / 1.5 = 490
// falls just below 490 by the allowance, truncates to 489 and comes back up to 490.
TEST(DpiScale, TheLogicalSideOfATruncatedOneIsTheOneThatGaveIt) {
    const struct {
        int physical;
        double scale;
        int logical;
    } cases[] = {
        {735, 1.5, 490},
        {277, 1.5, 185},
        {231, 1.25, 185},
        {185, 1.0, 185},
        {370, 2.0, 185},
        {100, scaleForDpi(100), 96},  // 100 / (100 / 96) is a hair above 96 in doubles
        {510, scaleForDpi(100), 490},
        {0, 1.5, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toLogicalSide(c.physical, c.scale), c.logical) << c.physical << " / " << c.scale;
        EXPECT_EQ(toPhysicalPixels(c.logical, c.scale), c.physical) << "round trip of " << c.physical;
    }
}

}  // namespace
}  // namespace dpi
