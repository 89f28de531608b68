// Tasks for the host's main thread, posted from any thread (the engine's loop): queued under a
// lock, with an eventfd that the main loop polls beside the display's connection (X11 or
// Wayland), so a post wakes it.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace posix {

class MainThreadQueue {
public:
    MainThreadQueue();
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    bool valid() const { return _eventFd >= 0; }
    // Readable while tasks wait.
    int fileDescriptor() const { return _eventFd; }

    // Any thread. False once closed (the task is dropped).
    bool post(std::function<void()> task);
    // Main thread: runs the tasks queued so far, also those they post; returns how many ran.
    std::size_t runPending();
    // Later posts are refused; tasks still queued are dropped unrun.
    void close();

private:
    int _eventFd = -1;
    std::mutex _mutex;
    std::deque<std::function<void()>> _tasks;
    bool _closed = false;
};

}  // namespace posix
