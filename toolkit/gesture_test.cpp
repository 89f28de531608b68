// Pointer input: taps, cancelled taps, pans that win, hover and the cursor.
#include <gtest/gtest.h>

#include "toolkit/testing/fake_engine.h"
#include "toolkit/toolkit.h"

using namespace toolkit;
using toolkit::testing::FakeEngine;

namespace {

class GestureTest : public ::testing::Test {
protected:
    FakeEngine engine{300, 100};
    std::vector<std::string> events;

    GestureOptions record(const std::string& who, bool withPan = false) {
        GestureOptions o{.onTapDown = [this, who] { events.push_back(who + ":down"); },
                         .onTap = [this, who] { events.push_back(who + ":tap"); },
                         .onTapCancel = [this, who] { events.push_back(who + ":cancel"); }};
        if (withPan) o.onPanStart = [this, who] { events.push_back(who + ":pan"); };
        return o;
    }
    // A 60 x 40 target at (20, 30).
    void showTarget(GestureOptions options) {
        Binding::instance().runApp(
            stack({padding(EdgeInsets::ltrb(20, 30, 0, 0), gestureDetector(std::move(options), sizedBox(60, 40)))}));
        engine.pumpFrame();
    }
    using Events = std::vector<std::string>;
};

TEST_F(GestureTest, DownAndUpInsideIsATap) {
    showTarget(record("k"));
    engine.down(30, 40);
    EXPECT_EQ(events, Events{"k:down"}) << "tap-down fires at the press";
    engine.move(35, 45);
    engine.up(35, 45);
    EXPECT_EQ(events, (Events{"k:down", "k:tap"}));
}

TEST_F(GestureTest, MovingOutAndReleasingCancelsTheTap) {
    showTarget(record("k"));
    engine.down(75, 40);
    engine.move(85, 40);  // out of the target, within the slop
    engine.up(85, 40);
    EXPECT_EQ(events, (Events{"k:down", "k:cancel"}));
}

TEST_F(GestureTest, MovingBeyondTheSlopCancelsAtOnceAndTheReleaseDoesNothing) {
    showTarget(record("k"));
    engine.down(30, 40);
    engine.move(30 + tapSlop + 1, 40);
    EXPECT_EQ(events, (Events{"k:down", "k:cancel"}));
    engine.move(30, 40);  // back inside: still cancelled
    engine.up(30, 40);
    EXPECT_EQ(events, (Events{"k:down", "k:cancel"}));
}

TEST_F(GestureTest, APointerCancelCancelsTheTap) {
    showTarget(record("k"));
    engine.down(30, 40);
    engine.cancel();
    engine.up(30, 40);
    EXPECT_EQ(events, (Events{"k:down", "k:cancel"}));
}

TEST_F(GestureTest, APanOnAnOuterDetectorWinsCancelsTheInnerTapAndStartsOnce) {
    // A bar that drags the window, with a button inside it.
    Binding::instance().runApp(gestureDetector({.onPanStart = [this] { events.push_back("bar:pan"); }},
                                               box({.fill = 0xFF444444, .alignment = Alignment::center()},
                                                   gestureDetector(record("button"), sizedBox(28, 22)))));
    engine.pumpFrame();
    engine.down(150, 50);
    engine.move(150 + panSlop / 2, 50);
    EXPECT_EQ(events, Events{"button:down"}) << "within the slop nothing is decided";
    engine.move(150 + panSlop + 2, 50);
    engine.move(190, 60);
    engine.move(230, 70);
    engine.up(230, 70);
    EXPECT_EQ(events, (Events{"button:down", "button:cancel", "bar:pan"}));
}

TEST_F(GestureTest, APanOnTheSameDetectorCancelsItsOwnTap) {
    showTarget(record("k", /*withPan=*/true));
    engine.down(30, 40);
    engine.move(30, 40 + panSlop + 1);
    engine.move(30, 90);
    engine.up(30, 90);
    EXPECT_EQ(events, (Events{"k:down", "k:cancel", "k:pan"}));
}

TEST_F(GestureTest, NestedDetectorsGiveTheTapToTheInnermost) {
    Binding::instance().runApp(
        gestureDetector(record("outer"), center(gestureDetector(record("inner"), sizedBox(40, 40)))));
    engine.pumpFrame();
    engine.down(150, 50);
    engine.up(150, 50);
    EXPECT_EQ(events, (Events{"inner:down", "outer:down", "inner:tap", "outer:cancel"}));
    events.clear();
    engine.down(10, 10);  // outside the inner one
    engine.up(10, 10);
    EXPECT_EQ(events, (Events{"outer:down", "outer:tap"}));
}

TEST_F(GestureTest, HoverEnterAndExitFireOnceEachAndTheViewLeaveExitsAll) {
    auto region = [this](const std::string& who, MouseCursor cursor, WidgetPtr child) {
        return mouseRegion({.onEnter = [this, who] { events.push_back(who + ":enter"); },
                            .onExit = [this, who] { events.push_back(who + ":exit"); },
                            .cursor = cursor},
                           std::move(child));
    };
    Binding::instance().runApp(region("outer", MouseCursor::defer,
                                      row({region("a", MouseCursor::click, sizedBox(100, 100)), sizedBox(100, 100)})));
    engine.pumpFrame();
    engine.move(10, 10);
    engine.move(20, 20);
    engine.move(30, 30);
    EXPECT_EQ(events, (Events{"outer:enter", "a:enter"}));
    EXPECT_EQ(engine.cursor(), ENGINE_CURSOR_CLICK);
    engine.move(150, 10);
    engine.move(160, 10);
    EXPECT_EQ(events, (Events{"outer:enter", "a:enter", "a:exit"}));
    EXPECT_EQ(engine.cursor(), ENGINE_CURSOR_DEFAULT);
    engine.move(50, 50);
    engine.leave();
    engine.leave();
    EXPECT_EQ(events, (Events{"outer:enter", "a:enter", "a:exit", "a:enter", "a:exit", "outer:exit"}));
    EXPECT_EQ(engine.cursor(), ENGINE_CURSOR_DEFAULT);
    EXPECT_EQ(engine.setCursorCalls(), 4) << "set only when it changes";
}

TEST_F(GestureTest, AScreenSwitchUnderAStillPointerUpdatesTheHover) {
    auto region = [this](const std::string& who) {
        return mouseRegion({.onEnter = [this, who] { events.push_back(who + ":enter"); },
                            .onExit = [this, who] { events.push_back(who + ":exit"); }},
                           sizedBox(100, 100));
    };
    Binding::instance().runApp(keyed("first", region("first")));
    engine.pumpFrame();
    engine.move(10, 10);
    Binding::instance().runApp(keyed("second", region("second")));
    engine.pumpFrame();
    // The removed region gets no exit (it is gone); the new one is entered without a move.
    EXPECT_EQ(events, (Events{"first:enter", "second:enter"}));
}

}  // namespace
