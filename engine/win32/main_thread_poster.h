// Runs tasks from any thread on the thread that created the poster (the host's main thread),
// through a message-only window: the message loop that serves every window serves these too.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "win32/message_only_window.h"

namespace win32 {

class MainThreadPoster final : public MessageOnlyWindow {
public:
    MainThreadPoster();   // on the main thread
    ~MainThreadPoster();  // tasks not run by then are dropped
    MainThreadPoster(const MainThreadPoster&) = delete;
    MainThreadPoster& operator=(const MainThreadPoster&) = delete;

    // Thread-safe. Tasks run in posting order. False (task dropped) once the poster is gone
    // or when the wake-up message cannot be posted.
    bool post(std::function<void()> task);
    // Main thread: runs the tasks queued so far; tasks they post wait for a later turn, so the
    // message loop is never starved. A task may destroy the poster: draining then stops.
    void drain();

private:
    LRESULT handleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

    std::mutex _mutex;
    HWND _target = nullptr;  // the window as other threads post to it: cleared, under the lock, before it goes
    std::deque<std::function<void()>> _tasks;
    bool _wakePending = false;  // one message in flight is enough for any number of tasks
    // Cleared by the destructor, so a drain in progress (maybe nested in a modal loop) notices.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace win32
