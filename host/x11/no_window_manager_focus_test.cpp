/*
 * Checks pointJustOutside on one fixed rectangle: for a point where the pointer entered, it
 * expects the point one pixel beyond the nearest edge, with the other coordinate unchanged.
 */
#include "no_window_manager_focus.h"

#include <gtest/gtest.h>

namespace {

// The keyboard at 100, 200, 490 x 185: its last pixels are column 589 and row 384.
constexpr common::PhysicalRect keyboard = common::PhysicalRect::fromOriginAndSize(100, 200, 490, 185);

// At {580, 201} the top edge is 1 pixel away and the right edge 9 (589 - 580), so only y changes,
// to 199. At {100, 200} left and top tie at 0, and the left edge wins.
TEST(PointJustOutside, StepsOutAcrossTheEdgeNearestToWhereThePointerEntered) {
    const struct {
        const char* name;
        common::PhysicalPoint entered;
        common::PhysicalPoint before;
    } cases[] = {
        {"on the left edge", {100, 300}, {99, 300}},
        {"on the right edge", {589, 250}, {590, 250}},
        {"on the top edge", {300, 200}, {300, 199}},
        {"on the bottom edge", {300, 384}, {300, 385}},
        {"a few pixels past the left edge", {104, 290}, {99, 290}},
        {"a few pixels past the bottom edge", {400, 380}, {400, 385}},
        {"in the top-left corner: the left edge first", {100, 200}, {99, 200}},
        {"nearer the top than the right", {580, 201}, {580, 199}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const common::PhysicalPoint before = pointJustOutside(keyboard, c.entered);
        EXPECT_EQ(before, c.before);
        EXPECT_FALSE(keyboard.contains(before.x, before.y));
    }
}

}  // namespace
