#include "x11/foreign_requests.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace x11 {
namespace {

xcb_void_cookie_t cookie(std::uint32_t sequence) { return xcb_void_cookie_t{sequence}; }

// Sequence numbers wrap after 2^32 requests: a run across the wrap stays one run, and what is
// "before" is said by distance, not by size.
TEST(ForeignRequests, RunsOfRequestsAreClaimedAndForgottenAcrossTheWrap) {
    ForeignRequests requests(nullptr);  // only noted, never sent
    for (std::uint32_t sequence : {0xFFFFFFFEu, 0xFFFFFFFFu, 0u, 1u}) {
        requests.note(cookie(sequence));
    }
    requests.note(cookie(10));
    EXPECT_EQ(requests.runs(), 2u);
    for (std::uint32_t claimed : {0xFFFFFFFEu, 0xFFFFFFFFu, 0u, 1u, 10u}) {
        EXPECT_TRUE(requests.contains(claimed)) << claimed;
    }
    for (std::uint32_t foreign : {0xFFFFFFFDu, 2u, 9u, 11u}) {
        EXPECT_FALSE(requests.contains(foreign)) << foreign;
    }

    requests.forgetBefore(2);  // past the first run's end: its errors have come, if any
    EXPECT_EQ(requests.runs(), 1u);
    EXPECT_FALSE(requests.contains(0xFFFFFFFFu));
    requests.forgetBefore(10);  // the error of request 10 itself may still come
    EXPECT_TRUE(requests.contains(10));
    requests.forgetBefore(11);
    EXPECT_EQ(requests.runs(), 0u);
}

TEST(ForeignRequests, KeepsAtMostItsBoundOfRunsForgettingTheOldest) {
    ForeignRequests requests(nullptr);
    for (std::uint32_t i = 0; i <= maxForeignRequestRuns; ++i) {
        requests.note(cookie(100 + 2 * i));  // a gap after each: a run of its own
    }
    EXPECT_EQ(requests.runs(), maxForeignRequestRuns);
    EXPECT_FALSE(requests.contains(100));
    EXPECT_TRUE(requests.contains(102));
    EXPECT_TRUE(requests.contains(100 + 2 * maxForeignRequestRuns));
}

}  // namespace
}  // namespace x11
