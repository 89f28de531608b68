#include "display_conversion.h"

#include <gtest/gtest.h>

namespace plugins {
namespace {

double number(const codec::EncodableValue& map, const char* key) {
    const codec::EncodableValue* value = map.find(key);
    if (!value || !value->is<double>()) {
        ADD_FAILURE() << "no double under " << key << " in " << codec::toDebugString(map);
        return -1;
    }
    return *value->get<double>();
}

struct DisplayCase {
    const char* name;
    MonitorDescription monitor;
    double x, y, width, height, visibleX, visibleY, visibleWidth, visibleHeight, scale;
};

TEST(DisplayConversion, ConvertsPhysicalBoundsToLogicalPixelsOfTheMonitorScale) {
    const DisplayCase cases[] = {
        {"100 %",
         {"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true},
         0,
         0,
         1920,
         1080,
         0,
         0,
         1920,
         1040,
         1.0},
        {"150 %",
         {"\\\\.\\DISPLAY1", {0, 0, 2880, 1620}, {0, 60, 2880, 1560}, 144, true},
         0,
         0,
         1920,
         1080,
         0,
         40,
         1920,
         1000,
         1.5},
        {"125 % left of the primary",
         {"\\\\.\\DISPLAY2", {-1600, 0, 0, 1200}, {-1600, 0, 0, 1150}, 120, false},
         -1280,
         0,
         1280,
         960,
         -1280,
         0,
         1280,
         920,
         1.25},
        {"unknown DPI counts as 96",
         {"m", {10, 20, 110, 220}, {10, 20, 110, 220}, 0, false},
         10,
         20,
         100,
         200,
         10,
         20,
         100,
         200,
         1.0},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const codec::EncodableValue value = displayToValue(c.monitor);
        ASSERT_NE(value.find("id"), nullptr);
        EXPECT_EQ(*value.find("id"), codec::EncodableValue(c.monitor.id));
        EXPECT_DOUBLE_EQ(number(value, "x"), c.x);
        EXPECT_DOUBLE_EQ(number(value, "y"), c.y);
        EXPECT_DOUBLE_EQ(number(value, "width"), c.width);
        EXPECT_DOUBLE_EQ(number(value, "height"), c.height);
        EXPECT_DOUBLE_EQ(number(value, "visibleX"), c.visibleX);
        EXPECT_DOUBLE_EQ(number(value, "visibleY"), c.visibleY);
        EXPECT_DOUBLE_EQ(number(value, "visibleWidth"), c.visibleWidth);
        EXPECT_DOUBLE_EQ(number(value, "visibleHeight"), c.visibleHeight);
        EXPECT_DOUBLE_EQ(number(value, "scaleFactor"), c.scale);
    }
}

TEST(DisplayConversion, PointUsesTheScaleOfItsMonitor) {
    const codec::EncodableValue point = pointToValue({300, -150}, 144);
    EXPECT_DOUBLE_EQ(number(point, "x"), 200);
    EXPECT_DOUBLE_EQ(number(point, "y"), -100);
    // Odd physical coordinates stay exact: no rounding to whole logical pixels.
    EXPECT_DOUBLE_EQ(number(pointToValue({301, 1}, 144), "x"), 301 / 1.5);
}

}  // namespace
}  // namespace plugins
