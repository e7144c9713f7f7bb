#pragma once

// Debug renderings of values for diagnostics: texts quoted and escaped, optionals as None or
// Some(...), lists in brackets, records as `Name { field: value, ... }`. Each rendering comes in a
// compact one-line layout and a multi-line layout that puts every field or item on a line of its
// own, nested values indented by four more spaces.
//
// A type takes part by offering `void debug_render(vant::debug::Writer&, const T&)`, found by
// argument-dependent lookup.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vant::debug {

enum class Layout { compact, multi_line };

class Writer {
  public:
    explicit Writer(Layout layout = Layout::compact)
        : layout_(layout) {}

    bool multi_line() const { return layout_ == Layout::multi_line; }

    // Appends text as it stands; lines begun inside a nested block get its indentation.
    Writer& write(std::string_view text);

    // Everything written between the two lines further in by one level.
    void indent() { ++depth_; }
    void outdent() { --depth_; }

    std::string take() { return std::move(out_); }

  private:
    std::string out_;
    Layout layout_;
    int depth_ = 0;
    bool at_line_start_ = false;
};

void render(Writer& out, std::string_view text);
void render(Writer& out, bool flag);
void render(Writer& out, std::uint64_t number);
void render(Writer& out, std::int64_t number);
void render(Writer& out, const std::filesystem::path& path);
inline void render(Writer& out, const std::string& text) {
    render(out, std::string_view(text));
}
inline void render(Writer& out, const char* text) {
    render(out, std::string_view(text));
}

template <class T>
concept CustomRendering = requires(Writer& out, const T& value) {
    debug_render(out, value);
};

template <CustomRendering T>
void render(Writer& out, const T& value) {
    debug_render(out, value);
}

template <class T>
requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)void render(Writer& out, T number) {
    if constexpr (std::is_signed_v<T>) {
        render(out, static_cast<std::int64_t>(number));
    } else {
        render(out, static_cast<std::uint64_t>(number));
    }
}

template <class T>
void render(Writer& out, const std::optional<T>& value);
template <class T>
void render(Writer& out, const std::vector<T>& items);

// One item of a sequence: `a, b` on one line, or each on a line of its own, indented and followed
// by a comma.
template <class T>
void render_item(Writer& out, const T& item, bool first) {
    if (out.multi_line()) {
        out.write(first ? "\n" : "");
        out.indent();
        render(out, item);
        out.write(",\n");
        out.outdent();
    } else {
        out.write(first ? "" : ", ");
        render(out, item);
    }
}

template <class T>
void render(Writer& out, const std::optional<T>& value) {
    if (!value) {
        out.write("None");
        return;
    }
    out.write("Some(");
    render_item(out, *value, true);
    out.write(")");
}

template <class T>
void render(Writer& out, const std::vector<T>& items) {
    out.write("[");
    bool first = true;
    for (const T& item : items) {
        render_item(out, item, first);
        first = false;
    }
    out.write("]");
}

// `Name { a: 1, b: "x" }`, or `Name` alone when the record has no fields.
class RecordWriter {
  public:
    RecordWriter(Writer& out, std::string_view name)
        : out_(out) {
        out_.write(name);
    }

    template <class T>
    RecordWriter& field(std::string_view name, const T& value) {
        begin_field(name);
        render(out_, value);
        end_field();
        return *this;
    }

    void finish();

  private:
    void begin_field(std::string_view name);
    void end_field();

    Writer& out_;
    bool has_fields_ = false;
};

template <class T>
std::string to_string(const T& value, Layout layout = Layout::compact) {
    Writer out(layout);
    render(out, value);
    return out.take();
}

} // namespace vant::debug
