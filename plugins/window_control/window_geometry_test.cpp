/*
 * Tests the size clamp and the readers that take typed values out of a method's arguments. Table
 * rows carry a name into the failure trace, and a failed expectation lets the later rows run. The
 * readers answer with an optional, so a missing key, a wrong type and an argument that is no map
 * all show as an empty result.
 */
#include "window_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "method_arguments.h"

namespace plugins {

using common::LogicalPoint;
using common::LogicalSize;
using common::PhysicalSize;

namespace {

using codec::EncodableMap;
using codec::EncodableValue;

TEST(WindowGeometry, ClampKeepsTheSizeWithinTheLimitsAndTheMinimumWins) {
    const LogicalSize keyboard{490, 185};
    const LogicalSize help{520, 640};
    // At 1.5 the keyboard's 490 x 185 becomes 735 x 277.5, and truncation makes the expected
    // height 277. Where the limits cross, 600 x 600 shrinks to 490 x 185 and then grows to the
    // minimum, 520 x 640.
    struct Case {
        const char* name;
        PhysicalSize size;
        SizeLimits limits;
        double scale;
        PhysicalSize expected;
    } cases[] = {
        {"no limits", {800, 600}, {}, 1.0, {800, 600}},
        {"fixed keyboard size", {800, 600}, {keyboard, keyboard}, 1.0, {490, 185}},
        {"fixed at 150 %", {100, 100}, {keyboard, keyboard}, 1.5, {735, 277}},
        {"only a maximum", {800, 100}, {std::nullopt, help}, 1.0, {520, 100}},
        {"only a minimum", {100, 800}, {help, std::nullopt}, 1.0, {520, 800}},
        // Growing to the help size raises the maximum first: for one step the minimum is the
        // keyboard's and the size may stay.
        {"between the steps of growing", {490, 185}, {keyboard, help}, 1.0, {490, 185}},
        {"minimum above maximum", {600, 600}, {help, keyboard}, 1.0, {520, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clampSize(c.size, c.limits, c.scale), c.expected);
    }
}

TEST(MethodArguments, ReadsOnlyTheRightTypes) {
    const EncodableValue args(EncodableMap{{"flag", true},
                                           {"text", "Dorvanex"},
                                           {"small", std::int32_t{7}},
                                           {"large", std::int64_t{0xFF000000LL}},
                                           {"real", 2.5},
                                           {"nan", std::numeric_limits<double>::quiet_NaN()}});
    EXPECT_EQ(boolArgument(args, "flag"), true);
    EXPECT_EQ(boolArgument(args, "text"), std::nullopt);
    EXPECT_EQ(boolArgument(args, "missing"), std::nullopt);
    EXPECT_EQ(stringArgument(args, "text"), "Dorvanex");
    EXPECT_EQ(stringArgument(args, "flag"), std::nullopt);
    EXPECT_EQ(integerArgument(args, "small"), 7);
    // 0xFF000000 is 4278190080, above the signed 32-bit maximum of 2147483647, so the reader must
    // return it without narrowing or a change of sign.
    EXPECT_EQ(integerArgument(args, "large"), 0xFF000000LL);
    // A real is refused rather than truncated, while the number reader below does widen the
    // integer 7 to 7.0.
    EXPECT_EQ(integerArgument(args, "real"), std::nullopt);
    EXPECT_EQ(numberArgument(args, "real"), 2.5);
    EXPECT_EQ(numberArgument(args, "small"), 7.0);
    EXPECT_EQ(numberArgument(args, "nan"), std::nullopt);
    EXPECT_EQ(numberArgument(args, "text"), std::nullopt);
    // Not a map at all.
    EXPECT_EQ(boolArgument(EncodableValue(), "flag"), std::nullopt);
    EXPECT_EQ(boolArgument(EncodableValue(true), "flag"), std::nullopt);
}

// Zero is a valid size and a negative one is not. 1e300 is finite yet refused, so a check for NaN
// and infinity alone would not pass the "huge" row.
TEST(MethodArguments, SizeAndPointNeedBothFiniteCoordinates) {
    struct Case {
        const char* name;
        EncodableValue args;
        bool valid;
    } sizes[] = {
        {"doubles", EncodableValue(EncodableMap{{"width", 490.0}, {"height", 185.0}}), true},
        {"integers", EncodableValue(EncodableMap{{"width", std::int32_t{490}}, {"height", std::int32_t{185}}}), true},
        {"zero", EncodableValue(EncodableMap{{"width", 0.0}, {"height", 0.0}}), true},
        {"negative", EncodableValue(EncodableMap{{"width", -1.0}, {"height", 185.0}}), false},
        {"missing height", EncodableValue(EncodableMap{{"width", 490.0}}), false},
        {"string", EncodableValue(EncodableMap{{"width", "490"}, {"height", 185.0}}), false},
        {"huge", EncodableValue(EncodableMap{{"width", 1e300}, {"height", 185.0}}), false},
        {"null", EncodableValue(), false},
    };
    for (const Case& c : sizes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sizeArgument(c.args).has_value(), c.valid);
    }
    // Unlike a size, a point may be negative, as on a monitor left of the primary one, and it
    // keeps its fraction.
    const std::optional<LogicalPoint> point = pointArgument(EncodableValue(EncodableMap{{"x", -1280.0}, {"y", 20.5}}));
    // Ends the test when the point is empty, since the next lines dereference it.
    ASSERT_TRUE(point);
    EXPECT_DOUBLE_EQ(point->x, -1280);
    EXPECT_DOUBLE_EQ(point->y, 20.5);
    EXPECT_FALSE(pointArgument(EncodableValue(EncodableMap{{"x", 1.0}, {"y", true}})));
}

}  // namespace
}  // namespace plugins
