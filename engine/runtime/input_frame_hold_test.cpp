/*
 * Steps InputFrameHold through its holds with a clock set by hand, so the remaining times can be
 * compared exactly and no test really waits. The cases cover release by the last reply, release by
 * the deadline, and replies that come twice, late or without a hold.
 */
#include "runtime/input_frame_hold.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

constexpr std::int64_t maxHold = 16'667;

class InputFrameHoldTest : public ::testing::Test {
protected:
    loop::ManualClock clock;
    InputFrameHold hold{clock, maxHold};
};

TEST_F(InputFrameHoldTest, AFrameWithoutCallsInFlightRunsAtOnce) {
    EXPECT_EQ(hold.holdFrame(), std::nullopt);
    EXPECT_FALSE(hold.deadlineReached());  // nothing was held
}

TEST_F(InputFrameHoldTest, TheLastReplyReleasesTheHeldFrame) {
    clock.set(1'000);
    const std::uint64_t first = hold.callSent();
    const std::uint64_t second = hold.callSent();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(first, second);
    // The first call at 1'000 set the deadline to 17'667; at 5'000 there are 12'667 microseconds
    // left.
    clock.advance(4'000);
    EXPECT_EQ(hold.holdFrame(), maxHold - 4'000);  // the deadline counts from the first call
    EXPECT_FALSE(hold.callAnswered(first));
    EXPECT_TRUE(hold.callAnswered(second));
    EXPECT_EQ(hold.holdFrame(), std::nullopt);
    EXPECT_FALSE(hold.callAnswered(first));  // answered twice: nothing left to release
}

TEST_F(InputFrameHoldTest, RepliesBeforeAnyFrameWasDueReleaseNothing) {
    const std::uint64_t call = hold.callSent();
    // The hold ends here too, but no frame had been marked as held, so there is none to release.
    EXPECT_FALSE(hold.callAnswered(call));
    EXPECT_EQ(hold.holdFrame(), std::nullopt);
}

TEST_F(InputFrameHoldTest, CallsThatHoldNothingAreIgnored) {
    const std::uint64_t call = hold.callSent();
    EXPECT_TRUE(hold.holdFrame().has_value());
    // Generations start at 1, so 0 matches no hold and the count stays as it was.
    EXPECT_FALSE(hold.callAnswered(0));
    EXPECT_TRUE(hold.holdFrame().has_value());
    EXPECT_TRUE(hold.callAnswered(call));
}

TEST_F(InputFrameHoldTest, TheDeadlineReleasesTheFrameAndLateRepliesBelongToNoHold) {
    const std::uint64_t late = hold.callSent();
    EXPECT_EQ(hold.holdFrame(), maxHold);
    clock.advance(maxHold);
    EXPECT_TRUE(hold.deadlineReached());
    EXPECT_EQ(hold.holdFrame(), std::nullopt);

    // A new hold is not shortened by the reply of a call from the old one.
    const std::uint64_t current = hold.callSent();
    // The deadline moved the generation from 1 to 2, which is how the late reply is told from the
    // current one.
    EXPECT_NE(current, late);
    EXPECT_TRUE(hold.holdFrame().has_value());
    EXPECT_FALSE(hold.callAnswered(late));
    EXPECT_TRUE(hold.holdFrame().has_value());
    EXPECT_TRUE(hold.callAnswered(current));
}

TEST_F(InputFrameHoldTest, AFrameDueAfterTheDeadlineRunsAndEndsTheHold) {
    const std::uint64_t call = hold.callSent();
    // Exactly at the deadline counts as past it, so holdFrame ends the hold itself and the reply
    // below is already stale.
    clock.advance(maxHold);
    EXPECT_EQ(hold.holdFrame(), std::nullopt);
    EXPECT_FALSE(hold.callAnswered(call));
    EXPECT_EQ(hold.holdFrame(), std::nullopt);
}

TEST_F(InputFrameHoldTest, CallsSentDuringAHoldJoinItAndTheNextHoldHasItsOwnDeadline) {
    const std::uint64_t first = hold.callSent();
    clock.advance(10'000);
    const std::uint64_t joined = hold.callSent();
    // The second call joined without moving the deadline: 16'667 - 10'000 leaves 6'667.
    EXPECT_EQ(hold.holdFrame(), maxHold - 10'000);
    EXPECT_FALSE(hold.callAnswered(first));
    EXPECT_TRUE(hold.callAnswered(joined));

    clock.advance(1'000);
    hold.callSent();
    // The count had dropped to zero, so the new call set a fresh deadline and the whole time is
    // available again.
    EXPECT_EQ(hold.holdFrame(), maxHold);
}

}  // namespace
}  // namespace runtime
