/*
 * Runs a one-shot timer on a thread of its own: it sleeps on a condition variable until the limit
 * passes or the destructor stops it, with both flags under one mutex. A separate function builds
 * the failure for a missed frame.
 */
#include "first_frame_deadline.h"

#include <filesystem>
#include <utility>

#include "common/utf8_path.h"

// The thread is the last member declared, so the mutex, condition and flags exist before it runs.
FirstFrameDeadline::FirstFrameDeadline(std::function<void()> wakeMainThread, std::chrono::milliseconds limit)
    : _thread(&FirstFrameDeadline::watch, this, std::move(wakeMainThread), limit) {}

FirstFrameDeadline::~FirstFrameDeadline() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _stopped.notify_one();
    // Also waits for a wake-up already under way, so what the callback uses must outlive the
    // watch.
    _thread.join();
}

bool FirstFrameDeadline::overdue() const {
    std::lock_guard lock(_mutex);
    return _overdue;
}

void FirstFrameDeadline::watch(std::function<void()> wakeMainThread, std::chrono::milliseconds limit) {
    {
        std::unique_lock lock(_mutex);
        // The predicate is tested before waiting, so a stop set early is not missed.
        if (_stopped.wait_for(lock, limit, [this] { return _stopping; })) return;
        _overdue = true;
    }
    // Called without the lock, so the callback may ask overdue() and already finds it true.
    wakeMainThread();
}

runtime::StartFailure firstFrameMissed(const std::string& executableDirectory, const runtime::Project& project) {
    namespace fs = std::filesystem;
    // "/opt/dorvanex" with "data/app.so" gives the name "app.so" and the container "data".
    const fs::path library = (fs::u8path(executableDirectory) / fs::u8path(project.libraryPath)).lexically_normal();
    runtime::StartFailure failure;
    failure.problem = runtime::StartProblem::interfaceDrewNothing;
    failure.path = common::utf8Path(library);
    failure.name = common::utf8Path(library.filename());
    failure.container = common::utf8Path(library.parent_path().filename());
    failure.detail = "the interface in '" + failure.path + "' drew no frame within " +
                     std::to_string(firstFrameLimit.count()) + " s of its start";
    return failure;
}
