/*
 * Runs pollTimeout over a table of deadline lists against one fixed instant, so the expected
 * milliseconds are exact and the real clock plays no part.
 */
#include "posix/poll_timeout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace posix {
namespace {

using namespace std::chrono_literals;

TEST(PollTimeoutTest, SleepsUntilTheEarliestDeadlineRoundedUpAndAtMostAMinute) {
    const auto now = std::chrono::steady_clock::time_point(100h);
    const struct Case {
        std::string name;
        std::array<Deadline, 4> deadlines;  // the rest unset
        int expected;
    } cases[] = {
        {"none", {}, -1},
        {"due now", {now}, 0},
        {"passed", {now - 5s}, 0},
        {"a part of a millisecond is a whole one", {now + 1500us}, 2},
        {"exact milliseconds", {now + 250ms}, 250},
        {"far off: a minute", {now + 10h}, 60'000},
        {"the earliest of several", {now + 40ms, std::nullopt, now + 7ms, now + 2s}, 7},
        {"a passed one among later ones", {now + 40ms, now - 1ms}, 0},
        {"unset ones do not shorten it", {std::nullopt, now + 30ms}, 30},
    };
    for (const Case& c : cases) {
        const auto& d = c.deadlines;
        // An initializer_list cannot be made from an array at run time, so the four slots are
        // spelled out. Slots that a row leaves out are nullopt, which pollTimeout skips.
        EXPECT_EQ(pollTimeout({d[0], d[1], d[2], d[3]}, now), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace posix
