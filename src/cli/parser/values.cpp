#include "cli/parser/values.hpp"

#include "cli/parser/defect.hpp"
#include "support/utf8.hpp"

#include <charconv>

namespace vant::cli::parser {
namespace {

template <class Unsigned>
Expected<Value, std::string_view> convert_decimal(std::string_view text, std::string_view expected) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    // Unsigned from_chars in base 10 takes digits only, no sign, and reports values out of range.
    Unsigned number{};
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || failure != std::errc{} || end != text.data() + text.size()) {
        return Unexpected(expected);
    }
    return Value(number);
}

// The text is read as a signed 64-bit number, then held to the range of an unsigned 32-bit one, so
// "-0" is 0 while "-1" is out of range.
Expected<Value, std::string_view> convert_u32(std::string_view text) {
    constexpr std::string_view expected = "a decimal number from 0 to 4294967295";
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    std::int64_t number{};
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || text.starts_with('+') || failure != std::errc{} || end != text.data() + text.size() ||
        number < 0 || number > std::int64_t{4294967295}) {
        return Unexpected(expected);
    }
    return Value(static_cast<std::uint32_t>(number));
}

} // namespace

std::string_view value_type_name(ValueType type) {
    switch (type) {
    case ValueType::text:
        return "text";
    case ValueType::flag:
        return "flag";
    case ValueType::u64:
        return "unsigned 64-bit integer";
    case ValueType::u32:
        return "unsigned 32-bit integer";
    case ValueType::path:
        return "path";
    }
    defect("unknown value type {}", static_cast<int>(type));
}

Expected<Value, std::string_view> convert(ValueType type, std::string text) {
    switch (type) {
    case ValueType::text:
        return Value(std::move(text));
    case ValueType::flag:
        defect("a flag takes no value text (given '{}')", text);
    case ValueType::u64:
        return convert_decimal<std::uint64_t>(text, "a decimal number from 0 to 18446744073709551615");
    case ValueType::u32:
        return convert_u32(text);
    case ValueType::path:
        if (text.empty()) {
            return Unexpected(std::string_view("a path that is not empty"));
        }
        if (auto path = utf8::path_from_text(text)) {
            return Value(std::move(*path));
        }
        return Unexpected(std::string_view("a path in UTF-8 text"));
    }
    defect("unknown value type {}", static_cast<int>(type));
}

} // namespace vant::cli::parser
