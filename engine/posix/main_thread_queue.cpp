#include "posix/main_thread_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace posix {

MainThreadQueue::MainThreadQueue() : _eventFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

MainThreadQueue::~MainThreadQueue() {
    close();
    if (_eventFd >= 0) ::close(_eventFd);
}

bool MainThreadQueue::post(std::function<void()> task) {
    {
        std::lock_guard lock(_mutex);
        if (_closed || _eventFd < 0) return false;
        _tasks.push_back(std::move(task));
    }
    const std::uint64_t one = 1;
    // A full counter still leaves the descriptor readable, which is all the loop needs.
    [[maybe_unused]] const ssize_t written = ::write(_eventFd, &one, sizeof one);
    return true;
}

std::size_t MainThreadQueue::runPending() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(_eventFd, &count, sizeof count);
    std::size_t ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(_mutex);
            if (_tasks.empty()) break;
            task = std::move(_tasks.front());
            _tasks.pop_front();
        }
        task();
        ++ran;
    }
    return ran;
}

void MainThreadQueue::close() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(_mutex);
        _closed = true;
        dropped.swap(_tasks);
    }
}

}  // namespace posix
