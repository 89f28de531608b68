#include "toolkit/timer.h"

#include "toolkit/binding.h"

namespace toolkit {

struct Timer::Shared {
    std::uint64_t id = 0;
    bool active = false;
};

Timer::Timer(std::chrono::microseconds delay, std::function<void()> callback) : _shared(std::make_shared<Shared>()) {
    std::weak_ptr<Shared> weak = _shared;
    _shared->active = true;
    _shared->id = Binding::instance().postTask(delay.count(), [weak, callback = std::move(callback)] {
        if (auto shared = weak.lock()) shared->active = false;
        callback();
    });
}

Timer::~Timer() { cancel(); }

Timer::Timer(Timer&& other) noexcept : _shared(std::move(other._shared)) {}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        cancel();
        _shared = std::move(other._shared);
    }
    return *this;
}

void Timer::cancel() {
    if (!_shared) return;
    if (_shared->active && Binding::isInitialized()) Binding::instance().cancelTask(_shared->id);
    _shared->active = false;
}

bool Timer::active() const { return _shared && _shared->active; }

namespace {
struct DelayAwaiter {
    std::chrono::microseconds duration;
    Timer timer;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        timer = Timer(duration, [awaiting] { awaiting.resume(); });
    }
    void await_resume() noexcept {}
};
}  // namespace

Task<void> delay(std::chrono::microseconds duration) { co_await DelayAwaiter{duration, {}}; }

}  // namespace toolkit
