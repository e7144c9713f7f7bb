#pragma once

// A value or an error, for operations whose failure is an ordinary outcome. It mirrors the part of
// C++23's std::expected that we use, so that moving to the standard type later is a rename.

#include <cassert>
#include <utility>
#include <variant>

namespace vant {

template <class E>
class Unexpected {
  public:
    explicit Unexpected(E error)
        : error_(std::move(error)) {}

    E& error() & { return error_; }
    E&& error() && { return std::move(error_); }

  private:
    E error_;
};

template <class T, class E>
class Expected {
  public:
    Expected(T value)
        : state_(std::in_place_index<0>, std::move(value)) {}
    Expected(Unexpected<E> failure)
        : state_(std::in_place_index<1>, std::move(failure).error()) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return checked_value(); }
    const T& value() const& { return const_cast<Expected*>(this)->checked_value(); }
    T&& value() && { return std::move(checked_value()); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    E& error() & { return checked_error(); }
    const E& error() const& { return const_cast<Expected*>(this)->checked_error(); }
    E&& error() && { return std::move(checked_error()); }

  private:
    T& checked_value() {
        assert(has_value());
        return std::get<0>(state_);
    }
    E& checked_error() {
        assert(!has_value());
        return std::get<1>(state_);
    }

    std::variant<T, E> state_;
};

// An operation that yields nothing but may fail.
struct Done {};

} // namespace vant
