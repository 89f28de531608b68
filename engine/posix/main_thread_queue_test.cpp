/*
 * Runs the queue against a real eventfd, with a poll that does not wait in place of the main loop.
 * The tests cover the wake-up from another thread, a task that posts a task, and closing with work
 * still queued.
 */
#include "posix/main_thread_queue.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <thread>
#include <vector>

namespace posix {
namespace {

// The zero timeout makes this a snapshot: an idle queue gives false at once instead of hanging the
// test.
bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

TEST(MainThreadQueueTest, APostWakesThePollAndTasksRunInOrderOnTheCallingThread) {
    MainThreadQueue queue;
    ASSERT_TRUE(queue.valid());
    EXPECT_FALSE(readable(queue.fileDescriptor()));
    std::vector<int> ran;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) queue.post([&ran, i] { ran.push_back(i); });
    });
    // The join puts all three posts before the checks, so neither the count nor the order depends
    // on timing.
    poster.join();
    EXPECT_TRUE(readable(queue.fileDescriptor()));
    EXPECT_EQ(queue.runPending(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    // Drained: the loop would sleep again.
    EXPECT_FALSE(readable(queue.fileDescriptor()));
}

TEST(MainThreadQueueTest, TasksPostedByATaskRunInTheSameTurn) {
    MainThreadQueue queue;
    int depth = 0;
    queue.post([&] {
        ++depth;
        queue.post([&] { ++depth; });
    });
    EXPECT_EQ(queue.runPending(), 2u);
    EXPECT_EQ(depth, 2);
}

TEST(MainThreadQueueTest, AfterCloseTasksAreDroppedAndPostsRefused) {
    MainThreadQueue queue;
    bool ran = false;
    queue.post([&] { ran = true; });
    queue.close();
    EXPECT_FALSE(queue.post([&] { ran = true; }));
    EXPECT_EQ(queue.runPending(), 0u);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace posix
