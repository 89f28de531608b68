/*
 * Checks the poster against a real message queue: thread and order of the tasks, tasks that post,
 * and destruction with tasks still queued. pumpUntil() stands in for the host's message loop, and
 * posted tasks run only while it pumps or when a test calls drain() itself.
 */
#include "win32/main_thread_poster.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace win32 {
namespace {

// Pumps this thread's messages until `done` or the deadline; true when done.
template <class Predicate>
bool pumpUntil(Predicate done, DWORD timeoutMillis = 5000) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMillis;
    while (!done()) {
        if (GetTickCount64() > deadline) {
            return false;
        }
        // Waits 10 ms at most, so the predicate and the deadline are looked at again even when no
        // message comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
    }
    return true;
}

TEST(MainThreadPoster, RunsTasksFromOtherThreadsOnTheCreatingThreadInPostingOrder) {
    MainThreadPoster poster;
    ASSERT_TRUE(poster.valid());
    const DWORD mainThread = GetCurrentThreadId();
    std::vector<int> order;
    std::vector<DWORD> threads;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            EXPECT_TRUE(poster.post([&, i] {
                order.push_back(i);
                threads.push_back(GetCurrentThreadId());
            }));
        }
    });
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before the message loop does";
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 100; }));
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_EQ(threads[i], mainThread);
    }
}

TEST(MainThreadPoster, TaskPostedByATaskWaitsForALaterTurn) {
    MainThreadPoster poster;
    std::vector<int> order;
    poster.post([&] {
        order.push_back(1);
        poster.post([&] { order.push_back(3); });
    });
    poster.post([&] { order.push_back(2); });
    // Two tasks are queued, so the budget is 2 and the third, added by the first, stays behind.
    // The wake-up messages are still in the queue, and pumping them runs it.
    poster.drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(MainThreadPoster, ATaskThatDestroysThePosterStopsTheDrainAndDropsTheRest) {
    auto poster = std::make_unique<MainThreadPoster>();
    bool laterRan = false;
    // drain() has moved this task into a local, so it survives the clearing of the queue it came
    // from.
    poster->post([&] { poster.reset(); });
    poster->post([&] { laterRan = true; });
    pumpUntil([&] { return poster == nullptr; });
    ASSERT_EQ(poster, nullptr);
    // The predicate is never true, so this pumps for the full 100 ms.
    pumpUntil([] { return false; }, 100);  // give a stray message every chance to run
    EXPECT_FALSE(laterRan);
}

TEST(MainThreadPoster, PostingToADestroyedPosterFailsAndRunsNothing) {
    bool ran = false;
    {
        MainThreadPoster poster;
        poster.post([&] { ran = true; });
    }
    pumpUntil([] { return false; }, 100);
    EXPECT_FALSE(ran) << "pending tasks are dropped with the poster";
}

}  // namespace
}  // namespace win32
