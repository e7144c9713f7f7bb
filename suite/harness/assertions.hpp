#pragma once

// What a test body uses to judge and to stop. A failed check stops the test by throwing `TestStop`;
// the harness catches it on the test's own thread and reports its message as the test's failure.

#include "support/debug.hpp"
#include "support/expected.hpp"

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace vant::harness {

class TestStop {
  public:
    explicit TestStop(std::string message)
        : message_(std::move(message)) {}
    const std::string& message() const { return message_; }

  private:
    std::string message_;
};

[[noreturn]] inline void stop(std::string message) {
    throw TestStop(std::move(message));
}

// A check whose message is the test's own template, its `{}` filled with the values given.
template <class... Args>
void check(bool condition, fmt::format_string<Args...> message, Args&&... args) {
    if (!condition) {
        stop(fmt::format(message, std::forward<Args>(args)...));
    }
}

namespace detail {

template <class L, class R>
[[noreturn]] void comparison_failed(std::string_view relation, const L& left, const R& right,
                                    std::string_view message) {
    stop(fmt::format("assertion `left {} right` failed{}{}\n  left: {}\n right: {}", relation,
                     message.empty() ? "" : ": ", message, debug::to_string(left), debug::to_string(right)));
}

template <class E>
std::string describe(const E& error) {
    if constexpr (std::is_same_v<E, std::error_code>) {
        return error.message();
    } else if constexpr (fmt::is_formattable<E>::value) {
        return fmt::format("{}", error);
    } else {
        return error.message();
    }
}

} // namespace detail

// Equality that shows both values, with or without the test's own message.
template <class L, class R>
void check_eq(const L& left, const R& right) {
    if (!(left == right)) {
        detail::comparison_failed("==", left, right, "");
    }
}

template <class L, class R, class... Args>
void check_eq(const L& left, const R& right, fmt::format_string<Args...> message, Args&&... args) {
    if (!(left == right)) {
        detail::comparison_failed("==", left, right, fmt::format(message, std::forward<Args>(args)...));
    }
}

template <class L, class R, class... Args>
void check_ne(const L& left, const R& right, fmt::format_string<Args...> message, Args&&... args) {
    if (left == right) {
        detail::comparison_failed("!=", left, right, fmt::format(message, std::forward<Args>(args)...));
    }
}

// A step that must succeed: its value, or a stop with the message followed by the error.
template <class T, class E>
T require(Expected<T, E> result, std::string_view message) {
    if (!result) {
        stop(fmt::format("{}: {}", message, detail::describe(result.error())));
    }
    return std::move(result).value();
}

// A step that must succeed and has no message of its own.
template <class T, class E>
T require(Expected<T, E> result) {
    return require(std::move(result), "required step failed");
}

} // namespace vant::harness
