#pragma once

// The types an argument's values take, and the conversion of a given text into one of them.

#include "support/expected.hpp"

#include <cstdint>
#include <filesystem>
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

// The value a given text stands for, or what such a text must look like: integers are decimal
// digits, optionally after one plus sign, within the type's range (never octal, hexadecimal or
// saturated); a path is any non-empty text. Flags take no text.
Expected<Value, std::string_view> convert(ValueType type, std::string text);

} // namespace vant::cli::parser
