// One-shot timers on the loop, and an awaitable delay.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "toolkit/task.h"

namespace toolkit {

// Runs a callback once after a delay; cancelled when the Timer is cancelled or destroyed.
class Timer {
public:
    Timer() = default;
    Timer(std::chrono::microseconds delay, std::function<void()> callback);
    ~Timer();
    Timer(Timer&& other) noexcept;
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void cancel();
    bool active() const;

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
};

// Resumes the awaiting coroutine on the loop after `delay`.
Task<void> delay(std::chrono::microseconds duration);

}  // namespace toolkit
