#pragma once

// The types an argument's values take, and the reading of a given text as one of them.

#include "support/expected.hpp"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace vant::cli::parser {

// In the order of Value's alternatives.
enum class ValueType { text, flag, u64, u32, path };

using Value = std::variant<std::string, bool, std::uint64_t, std::uint32_t, std::filesystem::path>;

template <class T>
constexpr ValueType value_type_of() {
    if constexpr (std::is_same_v<T, std::string>) {
        return ValueType::text;
    } else if constexpr (std::is_same_v<T, bool>) {
        return ValueType::flag;
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return ValueType::u64;
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return ValueType::u32;
    } else {
        static_assert(std::is_same_v<T, std::filesystem::path>, "not a value type of the command line");
        return ValueType::path;
    }
}

std::string_view value_type_name(ValueType type);

// The number that an integer's text stands for: decimal digits after one optional plus sign, within
// the type's range, never octal, hexadecimal or saturated. An unsigned 32-bit value may carry a
// minus sign instead, as a signed number held to the range would, so "-0" is 0 and "-1" is out of
// range.
constexpr std::optional<std::uint64_t> read_number(ValueType type, std::string_view text) {
    const bool u32 = type == ValueType::u32;
    const std::uint64_t largest =
        u32 ? std::numeric_limits<std::uint32_t>::max() : std::numeric_limits<std::uint64_t>::max();
    const bool negative = u32 && text.starts_with('-');
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (number > (largest - digit) / 10) {
            return std::nullopt;
        }
        number = number * 10 + digit;
    }
    if (negative && number != 0) {
        return std::nullopt;
    }
    return number;
}

// The value a given text stands for, or what such a text must look like. A path is any non-empty
// UTF-8 text. Flags take no text.
Expected<Value, std::string_view> convert(ValueType type, std::string text);

} // namespace vant::cli::parser
