// The vertical scroll region: clipping, wheel, drag, limits.
#include <gtest/gtest.h>

#include "toolkit/testing/fake_engine.h"
#include "toolkit/toolkit.h"

using namespace toolkit;
using toolkit::testing::FakeEngine;
using toolkit::testing::rectOf;

namespace {

class ScrollViewTest : public ::testing::Test {
protected:
    FakeEngine engine{200, 300};
    int taps = 0;
    void SetUp() override {
        // A 100-high region (below a 50-high header) over 400 of content.
        WidgetList items;
        for (int i = 0; i < 4; ++i)
            items.push_back(
                keyed("item" + std::to_string(i),
                      gestureDetector({.onTap = [this] { ++taps; }},
                                      box({.height = 100, .fill = 0xFF000000 + static_cast<std::uint32_t>(i)}))));
        Binding::instance().runApp(
            column({sizedBox(std::nullopt, 50), sizedBox(std::nullopt, 100, scrollView(column(items), "scroll"))}));
        engine.pumpFrame();
    }
    // How far the content has moved up, as the next frame shows it.
    double offset() {
        engine.pumpFrame();
        return 50 - rectOf("item0").y;
    }
};

TEST_F(ScrollViewTest, PaintsItsContentInsideAClip) {
    const auto& ops = engine.lastFrame();
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops.front().op.kind, ENGINE_OP_PUSH_CLIP);
    EXPECT_EQ(ops.front().op.y, 50);
    EXPECT_EQ(ops.front().op.height, 100);
    EXPECT_EQ(ops.back().op.kind, ENGINE_OP_POP_CLIP);
}

TEST_F(ScrollViewTest, TheWheelScrollsWithinTheLimits) {
    engine.scroll(100, 100, 30);
    EXPECT_TRUE(engine.pumpFrame());
    EXPECT_EQ(offset(), 30);
    engine.scroll(100, 100, 1000);
    EXPECT_EQ(offset(), 300);  // the content's height less the region's
    engine.scroll(100, 100, -1000);
    EXPECT_EQ(offset(), 0);
    engine.pumpFrame();
    const int calls = engine.scheduleFrameCalls();
    engine.scroll(100, 100, -10);  // already at the top: nothing changes, no frame
    EXPECT_EQ(engine.scheduleFrameCalls(), calls);
    engine.scroll(100, 20, 50);  // outside the region
    EXPECT_EQ(offset(), 0);
}

TEST_F(ScrollViewTest, ADragScrollsAndCancelsTheTapBelow) {
    engine.down(100, 140);
    engine.move(100, 140 - panSlop - 1);  // wins the arena
    engine.move(100, 60);                 // 60 more px up from where it won
    engine.up(100, 60);
    EXPECT_NEAR(offset(), 140 - panSlop - 1 - 60, 1e-9);
    EXPECT_EQ(taps, 0);
    engine.pumpFrame();
    engine.down(100, 100);
    engine.up(100, 100);
    EXPECT_EQ(taps, 1) << "a tap without movement still reaches the content";
}

TEST_F(ScrollViewTest, ContentScrolledOutOfTheRegionIsNotHit) {
    engine.scroll(100, 100, 100);
    engine.pumpFrame();
    engine.down(100, 40);  // item0 now lies at y -50..50, but above the region there is only the header
    engine.up(100, 40);
    EXPECT_EQ(taps, 0);
}

}  // namespace
