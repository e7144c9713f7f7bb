#include "tool/event_line.hpp"

#include <fmt/format.h>

namespace vant::tool {

namespace {

std::string attribute_value(std::string_view text) {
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
            if (static_cast<unsigned char>(c) < 0x20) {
                escaped += fmt::format("&#{};", static_cast<int>(c));
            } else {
                escaped += c;
            }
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
