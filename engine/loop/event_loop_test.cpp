#include "loop/event_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace loop {
namespace {

class EventLoopTest : public ::testing::Test {
protected:
    ManualClock clock;
    EventLoop loop{clock};
    std::vector<std::string> ran;
    Task record(std::string name) {
        return [this, name] { ran.push_back(name); };
    }
};

TEST_F(EventLoopTest, TasksDueTogetherRunInPostingOrder) {
    loop.post(record("a"));
    loop.postDelayed(0, record("b"));
    loop.postDelayed(-5, record("c"));  // a negative delay means "now", not "earlier than others"
    loop.post(record("d"));
    EXPECT_EQ(loop.runUntilIdle(), 4u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(loop.runUntilIdle(), 0u);
    EXPECT_EQ(loop.nextDelay(), -1);
}

TEST_F(EventLoopTest, DelayedTasksRunInTimeOrderOnlyWhenDue) {
    loop.postDelayed(300, record("300"));
    loop.postDelayed(100, record("100 first"));
    loop.postDelayed(200, record("200"));
    loop.postDelayed(100, record("100 second"));
    EXPECT_EQ(loop.runUntilIdle(), 0u);
    EXPECT_EQ(loop.nextDelay(), 100);

    clock.advance(150);
    EXPECT_EQ(loop.runUntilIdle(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"100 first", "100 second"}));
    EXPECT_EQ(loop.nextDelay(), 50);

    clock.advance(1000);
    loop.runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"100 first", "100 second", "200", "300"}));
}

TEST_F(EventLoopTest, CancelledTasksNeverRunAndUnknownIdsAreIgnored) {
    const TaskId a = loop.post(record("a"));
    const TaskId b = loop.postDelayed(50, record("b"));
    loop.post(record("c"));
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    loop.cancel(a);
    loop.cancel(b);
    loop.cancel(a);      // twice
    loop.cancel(12345);  // never issued
    clock.advance(100);
    loop.runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"c"}));
    const TaskId finished = loop.post(record("d"));
    loop.runUntilIdle();
    loop.cancel(finished);  // already ran
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(EventLoopTest, TasksPostedByTasksRunWhenDue) {
    loop.post([this] {
        ran.push_back("outer");
        loop.post(record("inner now"));
        loop.postDelayed(10, record("inner later"));
        loop.post([this] { loop.cancel(loop.postDelayed(5, record("cancelled by a task"))); });
    });
    loop.post(record("second"));
    EXPECT_EQ(loop.runUntilIdle(), 4u);
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "second", "inner now"}));
    clock.advance(10);
    loop.runUntilIdle();
    EXPECT_EQ(ran.back(), "inner later");
    EXPECT_EQ(ran.size(), 4u);
}

TEST_F(EventLoopTest, PumpedTasksRunOnThePumpingThreadBeforeRunUntilIdleReturns) {
    // Tasks are posted from another thread; pumping runs them here, not on a thread of the loop's.
    std::thread::id ranOn;
    std::thread poster([&] { loop.post([&] { ranOn = std::this_thread::get_id(); }); });
    poster.join();
    EXPECT_EQ(ranOn, std::thread::id());
    EXPECT_EQ(loop.runUntilIdle(), 1u);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(EventLoopThreadTest, RunsPostedTasksOnItsThreadAndStopsCleanly) {
    SteadyClock clock;
    EventLoop loop(clock);
    loop.startThread();

    std::promise<std::vector<int>> done;
    auto order = std::make_shared<std::vector<int>>();
    // Written by the tasks only, read after `done`: every task runs on the one loop thread.
    std::vector<std::thread::id> ranOn;
    // Posted in reverse time order from this thread; they must still run by due time.
    loop.postDelayed(20000, [&, order] {
        order->push_back(3);
        ranOn.push_back(std::this_thread::get_id());
        done.set_value(*order);
    });
    loop.postDelayed(10000, [&, order] {
        order->push_back(2);
        ranOn.push_back(std::this_thread::get_id());
    });
    loop.post([&, order] {
        order->push_back(1);
        ranOn.push_back(std::this_thread::get_id());
    });
    const TaskId cancelled = loop.postDelayed(15000, [order] { order->push_back(99); });
    loop.cancel(cancelled);

    auto future = done.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(future.get(), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(ranOn.size(), 3u);
    EXPECT_NE(ranOn[0], std::this_thread::get_id());
    EXPECT_EQ(ranOn[1], ranOn[0]);
    EXPECT_EQ(ranOn[2], ranOn[0]);

    // A far-off timer must not keep stop() waiting.
    std::atomic<bool> farRan{false};
    loop.postDelayed(3600LL * 1000000, [&] { farRan = true; });
    loop.stop();
    EXPECT_FALSE(farRan);
    loop.stop();  // twice is harmless
}

TEST(EventLoopThreadTest, ManyThreadsPostingConcurrentlyLoseNothing) {
    SteadyClock clock;
    EventLoop loop(clock);
    loop.startThread();
    std::atomic<int> count{0};
    std::promise<void> all;
    constexpr int perThread = 500, threads = 4;
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < perThread; ++i) {
                loop.post([&] {
                    if (++count == perThread * threads) all.set_value();
                });
            }
        });
    }
    for (auto& p : posters) p.join();
    ASSERT_EQ(all.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    loop.stop();
    EXPECT_EQ(count.load(), perThread * threads);
}

TEST(EventLoopThreadTest, DestroyingARunningLoopDropsPendingTasks) {
    SteadyClock clock;
    std::atomic<bool> ran{false};
    {
        EventLoop loop(clock);
        loop.startThread();
        loop.postDelayed(3600LL * 1000000, [&] { ran = true; });
    }
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace loop
