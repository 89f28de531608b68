/*
 * Checks RaiseBudget's limit, its reset and its forgetting with computed times, so nothing waits
 * or needs an X server.
 */
#include "no_window_manager_stacking.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Well past the clock's epoch, where the budget's default-constructed span start lies.
const auto start = std::chrono::steady_clock::time_point{} + 1h;

TEST(RaiseBudget, AWindowThatKeepsComingBackAboveIsLeftThereAndOthersStillCount) {
    RaiseBudget budget;
    for (int i = 0; i < RaiseBudget::raisesPerSpan; ++i) {
        EXPECT_TRUE(budget.allow(0x400001, start + i * 100ms)) << "raise " << i;
    }
    EXPECT_FALSE(budget.allow(0x400001, start + 400ms)) << "a fourth raise within the second";
    EXPECT_FALSE(budget.allow(0x400001, start + 10s)) << "given up for good";
    EXPECT_TRUE(budget.allow(0x600001, start + 10s)) << "another window is raised above";

    budget.forget(0x400001);
    EXPECT_TRUE(budget.allow(0x400001, start + 11s)) << "a new window with the id of one destroyed";
}

TEST(RaiseBudget, RaisesSpreadOverTimeOrAmongWindowsNeverRunOut) {
    RaiseBudget budget;
    for (int i = 0; i < 20; ++i) {
        // Raises exactly one span apart each begin a new span, since allow compares with >=, so
        // the count never passes 1.
        EXPECT_TRUE(budget.allow(0x400001, start + i * RaiseBudget::span)) << "one raise a second, " << i;
    }
    for (int i = 0; i < 20; ++i) {
        // All 20 raises fall within 190 ms, but each changes the window and so resets the count.
        EXPECT_TRUE(budget.allow(0x500000 + static_cast<xcb_window_t>(i % 2), start + 30s + i * 10ms))
            << "two windows taking turns, " << i;
    }
}

}  // namespace
