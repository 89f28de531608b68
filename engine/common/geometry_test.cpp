/*
 * Checks the edge arithmetic of physical rectangles: what two of them share, what encloses both,
 * and which pixels lie inside. The right and bottom edges are exclusive throughout, and the
 * expected results rest on that.
 */
#include "common/geometry.h"

#include <gtest/gtest.h>

namespace common {
namespace {

// For "apart on x" the left edge is max(0, 20) = 20 and the right min(10, 30) = 10, which is
// raised to 20: the width is 0, not -10.
TEST(PhysicalRect, IntersectionOfDisjointRectanglesStaysEmptyAndInsideBoth) {
    const struct {
        const char* name;
        PhysicalRect a, b, expected;
    } cases[] = {
        {"overlapping", {0, 0, 10, 10}, {5, -5, 20, 6}, {5, 0, 10, 6}},
        {"apart on x", {0, 0, 10, 10}, {20, 0, 30, 10}, {20, 0, 20, 10}},
        {"apart on y", {0, 20, 10, 30}, {0, 0, 10, 10}, {0, 20, 10, 20}},
        {"touching edges share nothing", {0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}},
    };
    for (const auto& c : cases) {
        const PhysicalRect shared = c.a.intersected(c.b);
        EXPECT_EQ(shared, c.expected) << c.name;
        EXPECT_GE(shared.width(), 0) << c.name;
        EXPECT_GE(shared.height(), 0) << c.name;
    }
    EXPECT_TRUE(PhysicalRect({0, 0, 10, 10}).intersected({10, 0, 20, 10}).empty());
}

TEST(PhysicalRect, UnionIgnoresEmptyRectangles) {
    const PhysicalRect a{2, 3, 5, 7};
    EXPECT_EQ(a.united({10, 1, 12, 4}), (PhysicalRect{2, 1, 12, 7}));
    // Were its edges counted, the union would stretch to 100 and 200.
    EXPECT_EQ(a.united({100, 100, 100, 200}), a);  // empty, far away
    EXPECT_EQ(PhysicalRect{}.united(a), a);
    EXPECT_EQ(PhysicalRect({4, 4, 4, 9}).area(), 0);
    EXPECT_EQ(a.area(), 12);
}

TEST(PhysicalRect, OriginAndSizeAreViewsOfTheEdgesAndContainsIsHalfOpen) {
    // The edges are -30 + 490 = 460 and 40 + 185 = 225, so the last pixel inside is (459, 224).
    const PhysicalRect r = PhysicalRect::fromOriginAndSize({-30, 40}, {490, 185});
    EXPECT_EQ(r, (PhysicalRect{-30, 40, 460, 225}));
    EXPECT_EQ(r.origin(), (PhysicalPoint{-30, 40}));
    EXPECT_EQ(r.size(), (PhysicalSize{490, 185}));
    EXPECT_TRUE(r.contains(-30, 40));
    EXPECT_TRUE(r.contains(459, 224));
    EXPECT_FALSE(r.contains(460, 100));
    EXPECT_FALSE(r.contains(0, 225));
}

}  // namespace
}  // namespace common
