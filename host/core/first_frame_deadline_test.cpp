#include "first_frame_deadline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "common/utf8_path.h"

namespace {

using namespace std::chrono_literals;

// Counts the watch's wake-ups, as the host's main thread would receive them.
class WakeCounter {
public:
    std::function<void()> wake() {
        return [this] {
            std::lock_guard lock(_mutex);
            ++_count;
            _changed.notify_all();
        };
    }
    // Waits (at most `patience`) for the first wake-up; the count after it.
    int awaitFirst(std::chrono::milliseconds patience) {
        std::unique_lock lock(_mutex);
        _changed.wait_for(lock, patience, [this] { return _count > 0; });
        return _count;
    }
    int count() {
        std::lock_guard lock(_mutex);
        return _count;
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    int _count = 0;
};

TEST(FirstFrameDeadline, WithoutAFrameInTimeItWakesTheMainThreadOnceAndIsOverdue) {
    WakeCounter wakes;
    {
        FirstFrameDeadline deadline(wakes.wake(), 20ms);
        EXPECT_EQ(wakes.awaitFirst(10s), 1);
        EXPECT_TRUE(deadline.overdue());
    }
    EXPECT_EQ(wakes.count(), 1) << "one wake-up, however long the watch lived after it";
}

TEST(FirstFrameDeadline, EndedBeforeTheLimitItNeverWakesAndEndsAtOnce) {
    WakeCounter wakes;
    {
        // A first frame shown well within the limit: the host ends the watch, which does not
        // wait out the limit (an hour here) to do so.
        FirstFrameDeadline deadline(wakes.wake(), 1h);
        EXPECT_FALSE(deadline.overdue());
    }
    EXPECT_EQ(wakes.count(), 0);
}

TEST(FirstFrameDeadline, TheFailureNamesTheInterfaceLibraryWithItsFullPathAndTheLimit) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / "Dorvanex";
    runtime::Project project;
    const runtime::StartFailure failure = firstFrameMissed(common::utf8Path(base), project);
    EXPECT_EQ(failure.problem, runtime::StartProblem::interfaceDrewNothing);
    EXPECT_EQ(fs::path(failure.path), (base / "data" / "app.so").lexically_normal());
    EXPECT_EQ(failure.name, "app.so");
    EXPECT_EQ(failure.container, "data");
    EXPECT_NE(failure.detail.find("drew no frame within " + std::to_string(firstFrameLimit.count()) + " s"),
              std::string::npos)
        << failure.detail;
}

}  // namespace
