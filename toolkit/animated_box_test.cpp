// Implicit animation of a box's fill and shadow, driven by frame times.
#include <gtest/gtest.h>

#include "toolkit/testing/fake_engine.h"
#include "toolkit/toolkit.h"

using namespace toolkit;
using toolkit::testing::FakeEngine;

namespace {

// The tests compare against these same values once the box is back in its idle look.
const BoxShadow idleShadow{Color(0xFF000000).withOpacity(0.35), {0, 2}, 3};

// Both states give the same tree shape, so a second runApp can update the mounted box, and that
// update is what starts an animation. The curve stays linear, so progress equals the elapsed share
// of the duration.
WidgetPtr key(bool pressed, int durationMs) {
    return center(animatedBox({.width = 53,
                               .height = 33,
                               .fill = pressed ? 0xFF888888 : 0xFFCCCCCC,
                               .radius = BorderRadius::circular(4),
                               .shadow = pressed ? std::nullopt : std::optional<BoxShadow>(idleShadow)},
                              {.durationMs = durationMs}));
}

const EngineDrawOp& boxOp(const FakeEngine& engine) { return engine.lastFrame().at(0).op; }

class AnimatedBoxTest : public ::testing::TestWithParam<int> {};

TEST_P(AnimatedBoxTest, ReachesTheTargetExactlyAtItsDurationThenRequestsNoFrames) {
    const int durationMs = GetParam();
    FakeEngine engine(200, 100);
    Binding::instance().runApp(key(false, durationMs));
    engine.pumpFrame();
    EXPECT_EQ(boxOp(engine).fill, 0xFFCCCCCCu) << "the first look is shown without animation";
    EXPECT_FALSE(engine.frameScheduled());

    Binding::instance().runApp(key(true, durationMs));
    const std::int64_t start = engine.now();
    std::vector<std::uint32_t> fills;
    std::vector<std::int64_t> times;
    while (engine.pumpFrame()) {
        fills.push_back(boxOp(engine).fill);
        times.push_back(engine.now() - start);
        // Steps of 16 ms, the last one cut short so that a frame lands exactly on the duration.
        // Without a scheduled frame the clock stays put and the next pumpFrame ends the loop.
        if (engine.frameScheduled())
            engine.advance(std::min<std::int64_t>(16'000, start + durationMs * 1000 - engine.now()));
    }
    // Three frames are the least that leave one between the two ends for the loop below to check.
    ASSERT_GE(fills.size(), 3u);
    EXPECT_EQ(fills.front(), 0xFFCCCCCCu) << "starts from what was shown";
    EXPECT_EQ(fills.back(), 0xFF888888u);
    EXPECT_EQ(times.back(), durationMs * 1000) << "settles exactly at the duration";
    for (std::size_t i = 1; i + 1 < fills.size(); ++i) {
        const Color c = fills[i];
        EXPECT_LT(c.red(), 0xCC);
        EXPECT_GT(c.red(), 0x88) << "frame " << i << " is between the two looks";
    }
    EXPECT_EQ(boxOp(engine).shadowColor, 0u) << "the shadow is gone at the end";
    // A second of idle time must bring neither a frame nor a request for one.
    const int calls = engine.scheduleFrameCalls();
    engine.advance(1'000'000);
    EXPECT_FALSE(engine.pumpFrame());
    EXPECT_EQ(engine.scheduleFrameCalls(), calls);
}

// 80 ms is five whole steps of 16 ms; 120 ms is seven and a remainder of 8, which exercises the
// shortened last step.
INSTANTIATE_TEST_SUITE_P(Durations, AnimatedBoxTest, ::testing::Values(80, 120));

TEST(AnimatedBox, AChangeMidWayBlendsFromTheCurrentLook) {
    FakeEngine engine(200, 100);
    Binding::instance().runApp(key(false, 80));
    engine.pumpFrame();
    Binding::instance().runApp(key(true, 80));
    engine.pumpFrame();
    engine.advance(40'000);
    engine.pumpFrame();
    const Color halfway = boxOp(engine).fill;
    // 40 of 80 ms is a progress of 0.5, so each grey channel lies midway between 0xCC (204) and
    // 0x88 (136), at 170.
    EXPECT_EQ(halfway, Color::lerp(0xFFCCCCCC, 0xFF888888, 0.5));
    Binding::instance().runApp(key(false, 80));  // back before it finished
    // The clock does not move, so the reversed animation is drawn at progress 0 and has to show
    // the halfway look again.
    engine.advance(0);
    engine.pumpFrame();
    EXPECT_EQ(boxOp(engine).fill, halfway.argb) << "no jump";
    engine.pumpFrames(16'000);
    // Exact equality holds because a finished blend returns the target itself, not a computed mix.
    EXPECT_EQ(boxOp(engine).fill, 0xFFCCCCCCu);
    EXPECT_EQ(boxOp(engine).shadowColor, idleShadow.color.argb);
    EXPECT_EQ(boxOp(engine).shadowBlur, 3);
}

TEST(AnimatedBox, EaseCurveIsExactAtBothEndsAndDiffersFromLinearInBetween) {
    EXPECT_EQ(transformCurve(Curve::ease, 0), 0);
    EXPECT_EQ(transformCurve(Curve::ease, 1), 1);
    EXPECT_NEAR(transformCurve(Curve::ease, 0.5), 0.8024, 0.002);  // cubic-bezier(.25,.1,.25,1) at x = 0.5
    EXPECT_EQ(transformCurve(Curve::linear, 0.3), 0.3);
}

}  // namespace
