// Runs tasks from any thread on the thread that created the poster (the host's main thread),
// through a message-only window: the message loop that serves every window serves these too.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace win32 {

class MainThreadPoster {
public:
    MainThreadPoster();   // on the main thread
    ~MainThreadPoster();  // tasks not run by then are dropped
    MainThreadPoster(const MainThreadPoster&) = delete;
    MainThreadPoster& operator=(const MainThreadPoster&) = delete;

    bool valid() const { return _window != nullptr; }
    // Thread-safe. Tasks run in posting order. False (task dropped) once the poster is gone
    // or when the wake-up message cannot be posted.
    bool post(std::function<void()> task);
    // Main thread: runs the tasks queued so far; tasks they post wait for a later turn, so the
    // message loop is never starved. A task may destroy the poster: draining then stops.
    void drain();

    HWND window() const { return _window; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    HWND _window = nullptr;
    std::mutex _mutex;
    std::deque<std::function<void()>> _tasks;
    bool _wakePending = false;  // one message in flight is enough for any number of tasks
    // Cleared by the destructor, so a drain in progress (maybe nested in a modal loop) notices.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace win32
