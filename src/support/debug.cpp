/*
 * Writes debug text with indentation and renders basic values and record fields into it. Lines get
 * four spaces per nesting level as they begin, texts are quoted and escaped by fmt's debug format,
 * and a record opens its braces at its first field and closes them in finish only when it has one.
 */
#include "debug.hpp"

#include <fmt/format.h>

namespace vant::debug {

Writer& Writer::write(std::string_view text) {
    while (!text.empty()) {
        // A line holding only a newline gets no indentation, so blank lines carry no trailing
        // spaces.
        if (at_line_start_ && text.front() != '\n') {
            out_.append(4 * static_cast<std::size_t>(depth_), ' ');
            at_line_start_ = false;
        }
        const auto line_end = text.find('\n');
        const auto length = line_end == std::string_view::npos ? text.size() : line_end + 1;
        out_.append(text.substr(0, length));
        at_line_start_ = line_end != std::string_view::npos;
        text.remove_prefix(length);
    }
    return *this;
}

void render(Writer& out, std::string_view text) {
    out.write(fmt::format("{:?}", text));
}

void render(Writer& out, bool flag) {
    out.write(flag ? "true" : "false");
}

void render(Writer& out, std::uint64_t number) {
    out.write(fmt::format("{}", number));
}

void render(Writer& out, std::int64_t number) {
    out.write(fmt::format("{}", number));
}

void render(Writer& out, const std::filesystem::path& path) {
    render(out, path.string());
}

void RecordWriter::begin_field(std::string_view name) {
    if (out_.multi_line()) {
        out_.write(has_fields_ ? "" : " {\n");
        out_.indent();
    } else {
        out_.write(has_fields_ ? ", " : " { ");
    }
    has_fields_ = true;
    out_.write(name).write(": ");
}

void RecordWriter::end_field() {
    // Each multi-line field closes itself with a comma and newline, so the next field needs no
    // separator.
    if (out_.multi_line()) {
        out_.write(",\n");
        out_.outdent();
    }
}

void RecordWriter::finish() {
    if (has_fields_) {
        out_.write(out_.multi_line() ? "}" : " }");
    }
}

} // namespace vant::debug
