// Task<T>: the result of an asynchronous operation, written as a C++20 coroutine.
//
// Tasks start LAZILY: calling a coroutine only creates its frame; the body runs when the task is
// co_awaited (the awaiting coroutine resumes when it finishes) or when it is detached with
// `std::move(task).detach()` / `detach(task)` (the body runs at once up to its first suspension).
// An exception escaping the body is rethrown into the awaiting coroutine; a detached task whose
// exception nobody catches is handed once to reportUncaughtError (error_report.h).
//
// Everything runs on the interface loop thread; awaiting a platform call resumes on that loop when
// the reply arrives.
#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "toolkit/error_report.h"

namespace toolkit {

template <class T = void>
class Task;

namespace detail {

// Frames of detached tasks that have not finished, so that the binding can free them at shut-down
// (the engine never answers a call that is still pending then).
void registerDetachedFrame(std::coroutine_handle<> frame);
void unregisterDetachedFrame(std::coroutine_handle<> frame);
void destroyDetachedFrames();

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    bool detached = false;

    std::suspend_always initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
            PromiseBase& promise = self.promise();
            if (promise.detached) {
                // Nobody awaits a detached task: report its failure, then free the frame.
                std::exception_ptr error = promise.error;
                unregisterDetachedFrame(self);
                self.destroy();
                if (error) reportUncaughtError(error);
                return std::noop_coroutine();
            }
            if (promise.continuation) return promise.continuation;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T take() {
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() {
        if (error) std::rethrow_exception(error);
    }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : _handle(handle) {}
    Task(Task&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(_handle); }

    // Starts the task without anyone awaiting it; it frees itself when done.
    void detach() && {
        if (!_handle) return;
        Handle handle = std::exchange(_handle, {});
        handle.promise().detached = true;
        detail::registerDetachedFrame(handle);
        handle.resume();
    }

    struct Awaiter {
        Handle handle;
        bool await_ready() const noexcept { return !handle || handle.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
            handle.promise().continuation = awaiting;
            return handle;  // symmetric transfer: start the awaited task
        }
        T await_resume() { return handle.promise().take(); }
    };
    Awaiter operator co_await() && noexcept { return Awaiter{_handle}; }
    Awaiter operator co_await() & noexcept { return Awaiter{_handle}; }

private:
    void reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

// Starts `task` without awaiting it: detach(_insertCharacter()).
template <class T>
void detach(Task<T>&& task) {
    std::move(task).detach();
}

}  // namespace toolkit
