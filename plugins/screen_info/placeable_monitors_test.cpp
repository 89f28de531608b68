#include "placeable_monitors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plugins {

using common::PhysicalRect;

namespace {

MonitorDescription monitor(std::string id, PhysicalRect bounds, unsigned dpi = 96, bool primary = false) {
    return {std::move(id), bounds, bounds, dpi, primary};
}

std::vector<std::string> idsOf(const std::vector<MonitorDescription>& monitors) {
    std::vector<std::string> ids;
    for (const MonitorDescription& m : monitors) ids.push_back(m.id + (m.primary ? "*" : ""));
    return ids;
}

TEST(PlaceableMonitors, OnlyMonitorsThatHoldTheKeyboardAndElseTheWholeScreenOrTheLargest) {
    const MonitorDescription screen = monitor("screen", {0, 0, 1280, 1024});
    MonitorDescription withPanel = monitor("panel", {0, 0, 1280, 1024});
    withPanel.work = {0, 0, 1280, 180};  // a window manager's panel leaves 180 rows
    const struct {
        const char* name;
        std::vector<MonitorDescription> monitors;
        std::optional<MonitorDescription> wholeScreen;
        std::vector<std::string> kept;  // "*": the primary
    } cases[] = {
        {"one real monitor", {monitor("a", {0, 0, 1280, 1024}, 96, true)}, screen, {"a*"}},
        {"1 x 1 (xrandr --setmonitor)", {monitor("tiny", {0, 0, 1, 1}, 96, true)}, screen, {"screen*"}},
        {"10 x 10", {monitor("tiny", {0, 0, 10, 10})}, screen, {"screen"}},
        {"a tiny primary beside a real one: the real one is primary",
         {monitor("tiny", {0, 0, 10, 10}, 96, true), monitor("b", {640, 0, 1280, 1024})},
         screen,
         {"b*"}},
        {"exactly the keyboard", {monitor("a", {0, 0, 490, 185})}, screen, {"a"}},
        {"a pixel narrower", {monitor("a", {0, 0, 489, 185}), monitor("b", {489, 0, 979, 185})}, screen, {"b"}},
        {"a pixel shorter", {monitor("a", {0, 0, 490, 184})}, screen, {"screen"}},
        {"the visible area counts, not the monitor", {withPanel}, screen, {"screen"}},
        // 980 x 370 at 200 %: neither half of a split 1280 x 1024 screen holds it.
        {"halves too narrow at 200 %",
         {monitor("l", {0, 0, 640, 1024}, 192), monitor("r", {640, 0, 1280, 1024}, 192)},
         monitor("screen", {0, 0, 1280, 1024}, 192),
         {"screen"}},
        {"per-monitor DPI: the same size holds at 100 %, not at 200 %",
         {monitor("hi", {0, 0, 800, 600}, 192, true), monitor("lo", {800, 0, 1600, 600}, 96)},
         std::nullopt,
         {"lo*"}},
        {"none holds, no whole screen: the largest",
         {monitor("a", {0, 0, 10, 10}), monitor("b", {10, 0, 410, 150})},
         std::nullopt,
         {"b"}},
        {"none at all, no whole screen", {}, std::nullopt, {}},
        {"none at all: the whole screen", {}, screen, {"screen"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(idsOf(placeableMonitors(c.monitors, c.wholeScreen)), c.kept) << c.name;
    }
}

// Openbox makes its work area the bounding box of the monitors: 1 x 1 with a 1 x 1 monitor.
TEST(PlaceableMonitors, TheWholeScreenIsAllVisibleWhenItsWorkAreaCannotHoldTheKeyboard) {
    MonitorDescription tiny = monitor("tiny", {0, 0, 1, 1});
    MonitorDescription screen = monitor("screen", {0, 0, 1280, 1024});
    screen.work = tiny.work = {0, 0, 1, 1};
    const std::vector<MonitorDescription> kept = placeableMonitors({tiny}, screen);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].work, (PhysicalRect{0, 0, 1280, 1024}));
    // A work area that holds the keyboard stays the screen's visible area.
    screen.work = {0, 30, 1280, 1024};
    EXPECT_EQ(placeableMonitors({tiny}, screen)[0].work, (PhysicalRect{0, 30, 1280, 1024}));
}

}  // namespace
}  // namespace plugins
