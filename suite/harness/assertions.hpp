#pragma once

// What a test body uses to judge and to stop. A failed check stops the test by throwing `TestStop`;
// the harness catches it on the test's own thread and reports its message as the test's failure,
// together with the place of the check in the source.

#include "support/debug.hpp"
#include "support/expected.hpp"

#include <fmt/format.h>

#include <source_location>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

namespace vant::harness {

class TestStop {
  public:
    TestStop(std::string message, std::source_location where)
        : message_(std::move(message))
        , where_(where) {}
    const std::string& message() const { return message_; }
    const std::source_location& where() const { return where_; }

  private:
    std::string message_;
    std::source_location where_;
};

[[noreturn]] inline void stop(std::string message,
                              std::source_location where = std::source_location::current()) {
    throw TestStop(std::move(message), where);
}

// A check's message template, with the place in the source where the check is written.
template <class... Args>
struct Message {
    template <class Text>
    consteval Message(const Text& text, std::source_location where = std::source_location::current())
        : text(text)
        , where(where) {}

    fmt::format_string<Args...> text;
    std::source_location where;
};

// A check whose message is the test's own template, its `{}` filled with the values given.
template <class... Args>
void check(bool condition, Message<std::type_identity_t<Args>...> message, Args&&... args) {
    if (!condition) {
        stop(fmt::format(message.text, std::forward<Args>(args)...), message.where);
    }
}

namespace detail {

template <class L, class R>
[[noreturn]] void comparison_failed(std::string_view relation, const L& left, const R& right,
                                    std::string_view message, std::source_location where) {
    stop(fmt::format("assertion `left {} right` failed{}{}\n  left: {}\n right: {}", relation,
                     message.empty() ? "" : ": ", message, debug::to_string(left), debug::to_string(right)),
         where);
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
void check_eq(const L& left, const R& right, std::source_location where = std::source_location::current()) {
    if (!(left == right)) {
        detail::comparison_failed("==", left, right, "", where);
    }
}

template <class L, class R, class... Args>
void check_eq(const L& left, const R& right, Message<std::type_identity_t<Args>...> message, Args&&... args) {
    if (!(left == right)) {
        detail::comparison_failed("==", left, right, fmt::format(message.text, std::forward<Args>(args)...),
                                  message.where);
    }
}

template <class L, class R, class... Args>
void check_ne(const L& left, const R& right, Message<std::type_identity_t<Args>...> message, Args&&... args) {
    if (left == right) {
        detail::comparison_failed("!=", left, right, fmt::format(message.text, std::forward<Args>(args)...),
                                  message.where);
    }
}

// A step that must succeed: its value, or a stop with the message followed by the error.
template <class T, class E>
T require(Expected<T, E> result, std::string_view message,
          std::source_location where = std::source_location::current()) {
    if (!result) {
        stop(fmt::format("{}: {}", message, detail::describe(result.error())), where);
    }
    return std::move(result).value();
}

// A step that must succeed and has no message of its own.
template <class T, class E>
T require(Expected<T, E> result, std::source_location where = std::source_location::current()) {
    return require(std::move(result), "required step failed", where);
}

} // namespace vant::harness
