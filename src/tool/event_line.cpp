#include "tool/event_line.hpp"

#include "support/utf8.hpp"

#include <fmt/format.h>

namespace vant::tool {

namespace {

// Printable text first (control characters escaped, what is no UTF-8 replaced), so that nothing can
// end the line; then XML's own escapes, so that nothing can end the value.
std::string attribute_value(std::string_view bytes) {
    const auto text = utf8::printable(bytes);
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

std::string message_event(std::string_view perch, std::string_view file) {
    return fmt::format("<EVENT type=\"message\" perch=\"{}\" file=\"{}\"/>", attribute_value(perch),
                       attribute_value(file));
}

} // namespace vant::tool
