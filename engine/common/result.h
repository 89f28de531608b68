// The result of a call that can fail: either its value or the reason it failed, never both.
// Modelled on C++23's std::expected (which C++20 lacks), so that moving to it later is a
// rename: a Result converts from a value (success) or from an Unexpected (failure). It never
// throws; asking a failed Result for its value, or a successful one for its error, is a
// programming fault and stops the process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <utility>
#include <variant>

namespace common {

// The failure half of a Result: `return common::Unexpected(LoadError{...});`
template <class E>
class Unexpected {
public:
    explicit Unexpected(E error) : _error(std::move(error)) {}
    E& error() & { return _error; }
    const E& error() const& { return _error; }
    E&& error() && { return std::move(_error); }

private:
    E _error;
};

template <class E>
Unexpected(E) -> Unexpected<E>;

namespace detail {
[[noreturn]] inline void wrongSideOfResult(const char* asked) {
    std::fprintf(stderr, "Result: %s asked of a result that does not hold one\n", asked);
    std::abort();
}
}  // namespace detail

// [[nodiscard]]: a failure may be handled or passed on, never dropped unseen.
template <class T, class E>
class [[nodiscard]] Result {
    static_assert(!std::is_reference_v<T> && !std::is_reference_v<E>, "a Result holds values");

public:
    // Success. A template so that anything T can be made from (a derived unique_ptr, a
    // string literal) converts, but an Unexpected never lands here.
    template <class U = T>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Result>) Result(U&& value)
        : _state(std::in_place_index<0>, std::forward<U>(value)) {}
    // Failure, from an Unexpected of E or of anything E can be made from.
    template <class G>
    requires std::is_constructible_v<E, G> Result(Unexpected<G> failure)
        : _state(std::in_place_index<1>, std::move(failure).error()) {}

    bool ok() const { return _state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return *valuePointer(); }
    const T& value() const& { return *valuePointer(); }
    T&& value() && { return std::move(*valuePointer()); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*valuePointer()); }
    T* operator->() { return valuePointer(); }
    const T* operator->() const { return valuePointer(); }
    // The value, or `fallback` for a failure whose reason the caller has already reported.
    template <class U>
    T valueOr(U&& fallback) const& {
        return ok() ? *std::get_if<0>(&_state) : static_cast<T>(std::forward<U>(fallback));
    }

    E& error() & { return *errorPointer(); }
    const E& error() const& { return *errorPointer(); }
    E&& error() && { return std::move(*errorPointer()); }

private:
    T* valuePointer() {
        if (!ok()) detail::wrongSideOfResult("a value");
        return std::get_if<0>(&_state);
    }
    const T* valuePointer() const {
        if (!ok()) detail::wrongSideOfResult("a value");
        return std::get_if<0>(&_state);
    }
    E* errorPointer() {
        if (ok()) detail::wrongSideOfResult("an error");
        return std::get_if<1>(&_state);
    }
    const E* errorPointer() const {
        if (ok()) detail::wrongSideOfResult("an error");
        return std::get_if<1>(&_state);
    }

    std::variant<T, E> _state;
};

// A call that yields nothing but may fail: a default-made Result<void, E> is a success.
template <class E>
class [[nodiscard]] Result<void, E> {
    static_assert(!std::is_reference_v<E>, "a Result holds values");

public:
    Result() = default;
    template <class G>
    requires std::is_constructible_v<E, G> Result(Unexpected<G> failure)
        : _state(std::in_place_index<1>, std::move(failure).error()) {}

    bool ok() const { return _state.index() == 0; }
    explicit operator bool() const { return ok(); }

    E& error() & { return *errorPointer(); }
    const E& error() const& { return *errorPointer(); }
    E&& error() && { return std::move(*errorPointer()); }

private:
    E* errorPointer() {
        if (ok()) detail::wrongSideOfResult("an error");
        return std::get_if<1>(&_state);
    }
    const E* errorPointer() const {
        if (ok()) detail::wrongSideOfResult("an error");
        return std::get_if<1>(&_state);
    }

    std::variant<std::monostate, E> _state;
};

}  // namespace common
