/*
 * Runs a table of windows and work-area lists, before and after a change, through
 * placementAfterMonitorChange. The whole returned rectangle is compared, so an unwanted change of
 * size fails just as a wrong position does.
 */
#include "monitor_change_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using common::PhysicalRect;

// A 1280 x 1024 screen split into two monitors, as `xrandr --setmonitor` makes them.
constexpr PhysicalRect left{0, 0, 640, 1024};
// Begins at x = 640, where `left` ends: a window from 600 to 1090 has 40 columns on `left` and 450
// here.
constexpr PhysicalRect right{640, 0, 1280, 1024};
const std::vector<PhysicalRect> both = {left, right};

TEST(MonitorChangePlacementTest, TheWindowMovesOnlyWhenItsMonitorGoes) {
    const struct {
        const char* name;
        PhysicalRect window;
        std::vector<PhysicalRect> before, after;
        // Empty when the window must stay. In the first case the window is 490 wide and the
        // remaining area ends at 640, so its left edge goes to 640 - 490 = 150; its top fits
        // already.
        std::optional<PhysicalRect> placed;
    } cases[] = {
        {"its monitor removed: onto the one left, wholly", {700, 400, 1190, 585}, both, {left}, {{150, 400, 640, 585}}},
        {"its monitor removed while it reached over the edge",
         {500, 400, 990, 585},
         both,
         {left},
         {{150, 400, 640, 585}}},
        {"mostly on the removed one, partly on the other", {600, 400, 1090, 585}, both, {left}, {{150, 400, 640, 585}}},
        {"the other monitor removed", {700, 400, 1190, 585}, both, {right}, std::nullopt},
        {"a monitor added", {100, 400, 590, 585}, {left}, both, std::nullopt},
        {"nothing changed", {700, 400, 1190, 585}, both, both, std::nullopt},
        {"its monitor became shorter",
         {700, 400, 1190, 585},
         both,
         {left, {640, 0, 1280, 500}},
         {{700, 315, 1190, 500}}},
        {"its monitor removed but it already stands on the other",
         {100, 400, 590, 585},
         {right, left},
         {left},
         std::nullopt},
        {"the last monitor removed: it stays", {700, 400, 1190, 585}, both, {}, std::nullopt},
        // Dragged off every screen before: it came from the nearest, which still exists.
        {"off every screen, its nearest monitor kept", {1400, 400, 1890, 585}, both, both, std::nullopt},
        {"off every screen, its nearest monitor removed", {1400, 400, 1890, 585}, both, {left}, {{150, 400, 640, 585}}},
        // What remains is narrower than the window (980 x 370 at 200 %): it moves, never shrinks.
        {"onto a monitor narrower than the window", {700, 400, 1680, 770}, both, {left}, {{0, 400, 980, 770}}},
    };
    for (const auto& c : cases) {
        // The case name goes with the failure, since a failed expectation does not stop the loop.
        EXPECT_EQ(placementAfterMonitorChange(c.window, c.before, c.after), c.placed) << c.name;
    }
}

}  // namespace
