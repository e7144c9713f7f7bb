#pragma once

// A number written in decimal digits alone: no sign, no blanks, no base prefix, nothing past the
// type's range. Numbers in texts from outside (the environment, file names, command lines) are read
// this way, so that no other spelling passes for one.

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>
#include <system_error>

namespace vant {

template <std::unsigned_integral Number>
std::optional<Number> decimal_number(std::string_view text) {
    Number number{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return number;
}

} // namespace vant
