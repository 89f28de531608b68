/*
 * Carries tasks from any thread to the one that created the window. post() queues a task and posts
 * one wake-up message, which handleMessage() answers on the window's thread by calling drain().
 * The queue, the target window and the wake flag are guarded by the mutex, but tasks run outside
 * it.
 */
#include "win32/main_thread_poster.h"

#include <utility>

namespace win32 {

namespace {

constexpr wchar_t posterClassName[] = L"DORVANEX_MAIN_THREAD_POSTER";
constexpr UINT runTasksMessage = WM_APP + 1;

}  // namespace

MainThreadPoster::MainThreadPoster() {
    if (createWindow({.className = posterClassName})) {
        _target = window();
    }
}

MainThreadPoster::~MainThreadPoster() {
    {
        std::lock_guard lock(_mutex);
        _target = nullptr;
        _tasks.clear();
    }
    *_alive = false;
    destroyWindow();
}

bool MainThreadPoster::post(std::function<void()> task) {
    std::lock_guard lock(_mutex);
    if (_target == nullptr) {
        return false;
    }
    _tasks.push_back(std::move(task));
    if (!_wakePending) {
        if (!PostMessageW(_target, runTasksMessage, 0, 0)) {
            // The lock has been held since the push, so the last task is still this one.
            _tasks.pop_back();
            return false;
        }
        _wakePending = true;
    }
    return true;
}

void MainThreadPoster::drain() {
    // A copy of the pointer, because the flag is read after a task that may have destroyed the
    // members.
    const std::shared_ptr<bool> alive = _alive;
    std::size_t budget = 0;
    {
        std::lock_guard lock(_mutex);
        budget = _tasks.size();
        // Cleared before any task runs, so a task that posts gets a new wake-up message.
        _wakePending = false;
    }
    // One task at a time, outside the lock: a task may post, run a nested message loop (which
    // drains further, in order) or destroy this poster.
    while (budget-- > 0) {
        std::function<void()> task;
        {
            std::lock_guard lock(_mutex);
            if (_tasks.empty()) {
                return;
            }
            task = std::move(_tasks.front());
            _tasks.pop_front();
        }
        if (task) {
            task();
        }
        if (!*alive) {
            return;
        }
    }
}

LRESULT MainThreadPoster::handleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == runTasksMessage) {
        drain();
        return 0;
    }
    return MessageOnlyWindow::handleMessage(message, wparam, lparam);
}

}  // namespace win32
