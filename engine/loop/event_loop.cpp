#include "loop/event_loop.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace loop {

std::int64_t SteadyClock::nowMicros() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

EventLoop::EventLoop(const Clock& clock) : _clock(clock) {}

EventLoop::~EventLoop() { stop(); }

TaskId EventLoop::post(Task task) { return postDelayed(0, std::move(task)); }

TaskId EventLoop::postDelayed(std::int64_t delayMicros, Task task) {
    std::lock_guard<std::mutex> lock(_mutex);
    const std::int64_t now = _clock.nowMicros();
    const std::int64_t delay = std::max<std::int64_t>(0, delayMicros);
    // Saturate rather than overflow for "practically never" delays.
    const std::int64_t due =
        now > std::numeric_limits<std::int64_t>::max() - delay ? std::numeric_limits<std::int64_t>::max() : now + delay;
    const TaskId id = _nextId++;
    _tasks.emplace(std::make_pair(due, id), std::move(task));
    _wake.notify_one();
    return id;
}

void EventLoop::cancel(TaskId id) {
    Task dropped;  // destroyed outside the lock: its captures may post or cancel in turn
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Linear: the loop holds a handful of tasks at a time.
        for (auto it = _tasks.begin(); it != _tasks.end(); ++it) {
            if (it->first.second == id) {
                dropped = std::move(it->second);
                _tasks.erase(it);
                break;
            }
        }
    }
}

bool EventLoop::runOneDue(std::unique_lock<std::mutex>& lock) {
    if (_tasks.empty()) return false;
    auto first = _tasks.begin();
    if (first->first.first > _clock.nowMicros()) return false;
    Task task = std::move(first->second);
    _tasks.erase(first);
    lock.unlock();
    task();
    task = nullptr;  // release captures before taking the lock again
    lock.lock();
    return true;
}

void EventLoop::startThread() {
    std::lock_guard<std::mutex> guard(_mutex);
    if (_thread.joinable()) return;
    _stopping = false;
    _thread = std::thread([this] {
        std::unique_lock<std::mutex> lock(_mutex);
        while (!_stopping) {
            if (runOneDue(lock)) continue;
            if (_tasks.empty()) {
                _wake.wait(lock);
            } else {
                // Sleeps until the next task is due or something new is posted; no polling.
                const std::int64_t wait = _tasks.begin()->first.first - _clock.nowMicros();
                _wake.wait_for(lock, std::chrono::microseconds(std::max<std::int64_t>(wait, 1)));
            }
        }
    });
}

void EventLoop::stop() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        _wake.notify_all();
        thread = std::move(_thread);
    }
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
    else if (thread.joinable()) thread.detach();  // stop() from a task: the thread ends after it returns
}

void EventLoop::abandon() {
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = true;
    _wake.notify_all();
    if (_thread.joinable()) _thread.detach();
}

std::size_t EventLoop::runUntilIdle() {
    std::unique_lock<std::mutex> lock(_mutex);
    std::size_t ran = 0;
    while (runOneDue(lock)) ++ran;
    return ran;
}

std::int64_t EventLoop::nextDelay() const {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_tasks.empty()) return -1;
    return std::max<std::int64_t>(0, _tasks.begin()->first.first - _clock.nowMicros());
}

}  // namespace loop
