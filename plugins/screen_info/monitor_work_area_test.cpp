#include "monitor_work_area.h"

#include <gtest/gtest.h>

namespace plugins {

using common::PhysicalRect;

namespace {

struct WorkAreaCase {
    const char* name;
    PhysicalRect monitor;
    std::optional<PhysicalRect> desktop;
    PhysicalRect expected;
};

class MonitorWorkAreaTest : public testing::TestWithParam<WorkAreaCase> {};

TEST_P(MonitorWorkAreaTest, IsTheMonitorsShareOfTheDesktopWorkArea) {
    const WorkAreaCase& c = GetParam();
    EXPECT_EQ(monitorWorkArea(c.monitor, c.desktop), c.expected);
}

// Two monitors side by side, 1920 × 1080 left and 1280 × 1024 right; a 30-pixel panel on top.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorWorkAreaTest,
    testing::Values(
        WorkAreaCase{"noWindowManager", {0, 0, 1920, 1080}, std::nullopt, {0, 0, 1920, 1080}},
        WorkAreaCase{"panelOnTop", {0, 0, 1920, 1080}, PhysicalRect{0, 30, 3200, 1080}, {0, 30, 1920, 1080}},
        WorkAreaCase{
            "secondMonitorShare", {1920, 0, 3200, 1024}, PhysicalRect{0, 30, 3200, 1080}, {1920, 30, 3200, 1024}},
        WorkAreaCase{
            "workAreaMissesTheMonitor", {1920, 0, 3200, 1024}, PhysicalRect{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}},
        WorkAreaCase{"emptyWorkArea", {0, 0, 1920, 1080}, PhysicalRect{0, 0, 0, 0}, {0, 0, 1920, 1080}}),
    [](const testing::TestParamInfo<WorkAreaCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plugins
