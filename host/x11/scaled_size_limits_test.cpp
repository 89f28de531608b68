/*
 * Runs sizeLimitsAtScale over a table of fixed and resizable windows, scaled up and down, with
 * expected values written out by hand.
 */
#include "scaled_size_limits.h"

#include <gtest/gtest.h>

namespace {

TEST(ScaledSizeLimitsTest, TheLimitsFollowTheWindowToItsNewScale) {
    const struct {
        const char* name;
        SizeLimitsInPixels limits;
        common::PhysicalSize placed;
        double fromScale, toScale;
        // For limits of 200x100 to 800x600 going from 1.0 to 1.5, plain scaling gives 300x150 to
        // 1200x900, and the placed 735x277 already lies inside. In the last case 30000 doubles to
        // 60000 and is cut to 32767.
        SizeLimitsInPixels expected;
    } cases[] = {
        {"fixed keyboard to 150 %", {{490, 185}, {490, 185}}, {735, 277}, 1.0, 1.5, {{735, 277}, {735, 277}}},
        {"fixed keyboard back to 100 %", {{735, 277}, {735, 277}}, {490, 185}, 1.5, 1.0, {{490, 185}, {490, 185}}},
        {"fixed, fitted smaller than its scaled size",
         {{490, 185}, {490, 185}},
         {640, 277},
         1.0,
         1.5,
         {{640, 277}, {640, 277}}},
        {"resizable between limits", {{200, 100}, {800, 600}}, {735, 277}, 1.0, 1.5, {{300, 150}, {1200, 900}}},
        {"resizable without a maximum", {{1, 1}, {32767, 32767}}, {735, 277}, 1.0, 1.5, {{1, 1}, {32767, 32767}}},
        {"resizable, the window fitted below the scaled minimum",
         {{490, 185}, {32767, 32767}},
         {640, 277},
         1.0,
         1.5,
         {{640, 277}, {32767, 32767}}},
        {"resizable, the scaled maximum past X11's largest side",
         {{1, 1}, {30000, 30000}},
         {735, 277},
         1.0,
         2.0,
         {{2, 2}, {32767, 32767}}},
    };
    for (const auto& c : cases) {
        // The case's name is printed on a mismatch, since every case fails at this same line.
        EXPECT_EQ(sizeLimitsAtScale(c.limits, c.placed, c.fromScale, c.toScale), c.expected) << c.name;
    }
}

}  // namespace
