/*
 * Names the value types for messages and turns an argument's text into a Value of the requested
 * type. On failure it returns a description of what the type accepts.
 */
#include "cli/parser/values.hpp"

#include "cli/parser/defect.hpp"
#include "support/utf8.hpp"

namespace vant::cli::parser {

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
    // This is reached only for a value outside the enumerators, such as one produced by a cast.
    defect("unknown value type {}", static_cast<int>(type));
}

Expected<Value, std::string_view> convert(ValueType type, std::string text) {
    switch (type) {
    case ValueType::text:
        return Value(std::move(text));
    case ValueType::flag:
        defect("a flag takes no value text (given '{}')", text);
    case ValueType::u64:
        if (const auto number = read_number(type, text)) {
            return Value(*number);
        }
        return Unexpected(std::string_view("a decimal number from 0 to 18446744073709551615"));
    case ValueType::u32:
        if (const auto number = read_number(type, text)) {
            // read_number has already held the number to the 32-bit range, so this cast never
            // truncates.
            return Value(static_cast<std::uint32_t>(*number));
        }
        return Unexpected(std::string_view("a decimal number from 0 to 4294967295"));
    case ValueType::path:
        // An empty text is refused before the UTF-8 check, so the message names the real problem.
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
