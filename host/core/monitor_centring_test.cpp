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

// The start-up error window fits itself to the visible area of the monitor it is centred on.
TEST(PointerCentring, ThePointersMonitorIsTheOneCentredOn) {
    EXPECT_EQ(pointerMonitor(desk, {-5, 900})->id, "left");
    EXPECT_EQ(pointerMonitor(desk, {-5, 10})->id, "primary");
    EXPECT_EQ(pointerMonitor(desk, {5000, 5000})->id, "primary");
    EXPECT_EQ(pointerMonitor({}, {0, 0}), nullptr);
}

}  // namespace
