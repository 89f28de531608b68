// The window stays hidden until the interface draws its first frame. An interface whose entry
// returns but never draws would leave an invisible keyboard running, holding the session's one
// keyboard; this watch turns that into a start failure the user is told about.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/project.h"
#include "runtime/start_failure.h"

// How long after the interface's start its first frame may take. Drawing the keyboard takes a
// small fraction of this even on a slow machine.
inline constexpr std::chrono::seconds firstFrameLimit{5};
// How long the end of an interface that missed its first frame may take: one stuck for good is
// left behind on its thread, so that the failure is told and the process ends.
inline constexpr std::chrono::milliseconds overdueShutdownLimit{1000};

class FirstFrameDeadline {
public:
    // Starts the watch. When `limit` passes while the watch lives, `wakeMainThread` is called
    // once, from the watch's own thread: it only wakes the host's main thread, which then asks
    // overdue(). Destroying the watch (the first frame was shown, or the window went) ends it.
    explicit FirstFrameDeadline(std::function<void()> wakeMainThread,
                                std::chrono::milliseconds limit = firstFrameLimit);
    ~FirstFrameDeadline();  // stops the watch and waits for its thread
    FirstFrameDeadline(const FirstFrameDeadline&) = delete;
    FirstFrameDeadline& operator=(const FirstFrameDeadline&) = delete;

    // True once the limit has passed: a wake-up from an earlier watch finds a later one not due.
    bool overdue() const;

private:
    void watch(std::function<void()> wakeMainThread, std::chrono::milliseconds limit);

    mutable std::mutex _mutex;
    std::condition_variable _stopped;
    bool _stopping = false;
    bool _overdue = false;
    std::thread _thread;
};

// The failure of an interface that drew nothing in time: the project's library, with its full
// path below `executableDirectory` (UTF-8).
runtime::StartFailure firstFrameMissed(const std::string& executableDirectory, const runtime::Project& project);
