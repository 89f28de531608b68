#include "monitor_centring.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using plugins::MonitorDescription;

MonitorDescription monitor(const char* id, common::PhysicalRect bounds, common::PhysicalRect work, bool primary) {
    MonitorDescription m;
    m.id = id;
    m.bounds = bounds;
    m.work = work;
    m.primary = primary;
    return m;
}

// A 1920 × 1080 primary with a 40-pixel task bar at the bottom, and a 1280 × 1024 monitor to its
// left (negative coordinates), listed first, with its task bar at the top.
const std::vector<MonitorDescription> desk = {
    monitor("left", {-1280, 0, 0, 1024}, {-1280, 30, 0, 1024}, false),
    monitor("primary", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true),
};

TEST(PointerCentring, CentresInTheVisibleAreaOfTheMonitorUnderThePointer) {
    const common::PhysicalSize keyboard{490, 185};
    struct Case {
        const char* name;
        common::PhysicalPoint pointer;
        common::PhysicalPoint expected;
    };
    const Case cases[] = {
        {"on the primary", {100, 100}, {715, 427}},  // 960 - 245, 520 - 92.5 truncated
        {"on the left monitor", {-5, 900}, {-885, 434}},
        {"last column of the left monitor", {-1, 500}, {-885, 434}},
        // A monitor counts from its visible area's origin: over the left task bar is no monitor.
        {"over the left task bar: the primary", {-5, 10}, {715, 427}},
        {"nowhere: the primary", {5000, 5000}, {715, 427}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(centredOnPointerMonitor(desk, c.pointer, keyboard), c.expected);
    }
}

TEST(PointerCentring, WithoutAPrimaryTheFirstMonitorServesAndWithoutMonitorsNothingMoves) {
    const std::vector<MonitorDescription> unmarked = {monitor("a", {0, 0, 800, 600}, {0, 0, 800, 600}, false)};
    EXPECT_EQ(centredOnPointerMonitor(unmarked, {-50, -50}, {200, 100}), (common::PhysicalPoint{300, 250}));
    EXPECT_FALSE(centredOnPointerMonitor({}, {0, 0}, {200, 100}).has_value());
}

// A later start leaves the keyboard where the user put it while it stands on the pointer's
// monitor, and brings it there, centred, from another one or from off every screen.
TEST(PointerCentring, ASummonsMovesTheKeyboardOnlyFromAnotherMonitor) {
    const auto at = [](int x, int y) { return common::PhysicalRect::fromOriginAndSize(x, y, 490, 185); };
    const common::PhysicalPoint onPrimary{100, 100};
    const common::PhysicalPoint onLeft{-5, 900};
    const std::optional<common::PhysicalPoint> stays;
    const std::optional<common::PhysicalPoint> centredOnPrimary = common::PhysicalPoint{715, 427};
    const std::optional<common::PhysicalPoint> centredOnLeft = common::PhysicalPoint{-885, 434};
    struct Case {
        const char* name;
        common::PhysicalRect window;
        common::PhysicalPoint pointer;
        std::optional<common::PhysicalPoint> expected;
    };
    const Case cases[] = {
        {"dragged to the primary's corner, pointer on the primary", at(1430, 855), onPrimary, stays},
        {"in the primary's corner, pointer on the left monitor", at(1430, 855), onLeft, centredOnLeft},
        {"at the left monitor's top left, pointer there", at(-1280, 30), onLeft, stays},
        {"on the left monitor, pointer on the primary", at(-1280, 30), onPrimary, centredOnPrimary},
        // Across the edge the monitor holding the larger part counts: 390 of 490 columns.
        {"mostly on the primary, pointer on the primary", at(-100, 100), onPrimary, stays},
        {"mostly on the primary, pointer on the left monitor", at(-100, 100), onLeft, centredOnLeft},
        {"mostly off the screen, still on the primary", at(1800, 1000), onPrimary, stays},
        {"off every screen", at(5000, 5000), onPrimary, centredOnPrimary},
        {"pointer on no monitor counts as the primary", at(1430, 855), {5000, 5000}, stays},
        {"pointer over the left task bar counts as the primary", at(-1280, 30), {-5, 10}, centredOnPrimary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(summonedPosition(desk, c.pointer, c.window), c.expected);
    }
    EXPECT_FALSE(summonedPosition({}, onPrimary, at(0, 0)).has_value()) << "no monitor: nothing moves";
}

// The start-up error window fits itself to the visible area of the monitor it is centred on.
TEST(PointerCentring, ThePointersMonitorIsTheOneCentredOn) {
    EXPECT_EQ(pointerMonitor(desk, {-5, 900})->id, "left");
    EXPECT_EQ(pointerMonitor(desk, {-5, 10})->id, "primary");
    EXPECT_EQ(pointerMonitor(desk, {5000, 5000})->id, "primary");
    EXPECT_EQ(pointerMonitor({}, {0, 0}), nullptr);
}

}  // namespace
