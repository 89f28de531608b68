// The interface's event loop: immediate and delayed tasks, cancellable timers.
// The same class runs on its own thread in production (run()) and is pumped by hand in tests
// (runUntilIdle with a manual clock that the test advances), so tests are deterministic.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace loop {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMicros() const = 0;
};

class SteadyClock final : public Clock {
public:
    std::int64_t nowMicros() const override;
};

class ManualClock final : public Clock {
public:
    std::int64_t nowMicros() const override { return _now; }
    void set(std::int64_t micros) { _now = micros; }
    void advance(std::int64_t micros) { _now += micros; }

private:
    std::int64_t _now = 0;
};

using Task = std::function<void()>;
using TaskId = std::uint64_t;

class EventLoop {
public:
    explicit EventLoop(const Clock& clock);
    ~EventLoop();  // stops the thread if one runs; pending tasks are dropped
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Thread-safe. Tasks posted with the same due time run in posting order (FIFO).
    TaskId post(Task task);
    TaskId postDelayed(std::int64_t delayMicros, Task task);
    void cancel(TaskId id);  // unknown or already-run ids are ignored

    // Production: starts a thread that runs tasks as they come due, sleeping (no busy wait)
    // until the next one; stop() joins it.
    void startThread();
    void stop();
    // Leaves a thread that is stuck in a task to itself, without waiting for it: no task runs
    // any more, and the thread ends once the task it runs returns, if it ever does. The loop
    // must outlive that thread: it is not to be destroyed after this.
    void abandon();

    // Tests: run every task that is due now (including tasks they post that are due now).
    // Returns how many ran.
    std::size_t runUntilIdle();
    // Micros until the next pending task, or -1 when none.
    std::int64_t nextDelay() const;

private:
    bool runOneDue(std::unique_lock<std::mutex>& lock);

    const Clock& _clock;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::multimap<std::pair<std::int64_t, TaskId>, Task> _tasks;  // (due, id) keeps FIFO among equals
    TaskId _nextId = 1;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace loop
