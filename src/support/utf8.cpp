#include "utf8.hpp"

#include <cstdint>
#include <optional>
#include <type_traits>

namespace vant::utf8 {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

struct LeadByte {
    std::size_t length; // of the whole sequence; 0 for a byte that can never begin one
    std::uint8_t second_low;
    std::uint8_t second_high;
};

// The second byte's range excludes overlongs (after E0, F0), surrogates (after ED) and code points
// above U+10FFFF (after F4), so that a bad sequence is cut at the first byte that makes it bad.
LeadByte classify(std::uint8_t byte) {
    if (byte < 0x80)
        return {1, 0, 0};
    if (byte < 0xC2)
        return {0, 0, 0};
    if (byte < 0xE0)
        return {2, 0x80, 0xBF};
    if (byte == 0xE0)
        return {3, 0xA0, 0xBF};
    if (byte == 0xED)
        return {3, 0x80, 0x9F};
    if (byte < 0xF0)
        return {3, 0x80, 0xBF};
    if (byte == 0xF0)
        return {4, 0x90, 0xBF};
    if (byte < 0xF4)
        return {4, 0x80, 0xBF};
    if (byte == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

bool is_continuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

struct Sequence {
    std::size_t length;
    bool valid;
};

// The sequence that begins `rest`: a whole valid one, or else its maximal subpart, the longest
// prefix that a valid sequence could start with (at least the first byte).
Sequence next_sequence(std::string_view rest) {
    const auto byte_at = [&](std::size_t i) { return static_cast<std::uint8_t>(rest[i]); };
    const LeadByte lead = classify(byte_at(0));
    if (lead.length == 0) {
        return {1, false};
    }
    std::size_t length = 1;
    while (length < lead.length && length < rest.size()) {
        const std::uint8_t byte = byte_at(length);
        const bool fits =
            length == 1 ? lead.second_low <= byte && byte <= lead.second_high : is_continuation(byte);
        if (!fits) {
            break;
        }
        ++length;
    }
    return {length, length == lead.length};
}

void append_code_point(std::string& out, char32_t point) {
    const auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (point < 0x80) {
        put(point);
    } else if (point < 0x800) {
        put(0xC0 | (point >> 6));
        put(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        put(0xE0 | (point >> 12));
        put(0x80 | ((point >> 6) & 0x3F));
        put(0x80 | (point & 0x3F));
    } else {
        put(0xF0 | (point >> 18));
        put(0x80 | ((point >> 12) & 0x3F));
        put(0x80 | ((point >> 6) & 0x3F));
        put(0x80 | (point & 0x3F));
    }
}

bool is_high_surrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point of a valid sequence.
char32_t code_point_of(std::string_view sequence) {
    const auto byte = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<std::uint8_t>(sequence[i]));
    };
    switch (sequence.size()) {
    case 1:
        return byte(0);
    case 2:
        return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
        return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default:
        return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
               (byte(3) & 0x3F);
    }
}

// What a terminal obeys rather than shows: C0 controls, DEL and the C1 controls U+0080 to U+009F;
// the line and paragraph separators, which end a line; and the bidirectional embeddings, overrides
// and isolates, which reorder the rest of it.
bool steers_the_terminal(char32_t point) {
    return point < 0x20 || (point >= 0x7F && point < 0xA0) || point == 0x2028 || point == 0x2029 ||
           (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069);
}

void append_escaped(std::string& out, char32_t point) {
    constexpr std::string_view digits = "0123456789abcdef";
    const auto hex = [&](std::string_view prefix, int digit_count) {
        out.append(prefix);
        for (int shift = 4 * (digit_count - 1); shift >= 0; shift -= 4) {
            out.push_back(digits[(point >> shift) & 0xF]);
        }
    };
    switch (point) {
    case '\n':
        out.append("\\n");
        return;
    case '\r':
        out.append("\\r");
        return;
    case '\t':
        out.append("\\t");
        return;
    default:
        if (point < 0x100) {
            hex("\\x", 2);
        } else {
            hex("\\u", 4);
        }
    }
}

} // namespace

std::string decode_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const Sequence sequence = next_sequence(bytes);
        text.append(sequence.valid ? bytes.substr(0, sequence.length) : replacement);
        bytes.remove_prefix(sequence.length);
    }
    return text;
}

std::string printable(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const Sequence sequence = next_sequence(bytes);
        const auto bytes_of_sequence = bytes.substr(0, sequence.length);
        if (!sequence.valid) {
            text.append(replacement);
        } else if (const auto point = code_point_of(bytes_of_sequence); steers_the_terminal(point)) {
            append_escaped(text, point);
        } else {
            text.append(bytes_of_sequence);
        }
        bytes.remove_prefix(sequence.length);
    }
    return text;
}

bool is_valid(std::string_view bytes) {
    while (!bytes.empty()) {
        const Sequence sequence = next_sequence(bytes);
        if (!sequence.valid) {
            return false;
        }
        bytes.remove_prefix(sequence.length);
    }
    return true;
}

std::string decode_utf16_lossy(std::u16string_view units) {
    std::string text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (is_high_surrogate(unit) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
            const char16_t low = units[++i];
            append_code_point(text, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            text.append(replacement);
        } else {
            append_code_point(text, unit);
        }
    }
    return text;
}

namespace {

// A template, so that each platform compiles only the branch of its own form of native path.
template <class Char>
std::string native_text(const std::basic_string<Char>& native) {
    if constexpr (std::is_same_v<Char, char>) {
        return decode_lossy(native);
    } else {
        return decode_utf16_lossy(std::u16string(native.begin(), native.end()));
    }
}

} // namespace

std::string path_text(const std::filesystem::path& path) {
    return native_text(path.native());
}

std::string printable_path(const std::filesystem::path& path) {
    return printable(path_text(path));
}

std::optional<std::filesystem::path> path_from_text(std::string_view text) {
    if (text.find('\0') != std::string_view::npos || !is_valid(text)) {
        return std::nullopt;
    }
    // Built from char8_t, the text is read as UTF-8 on every platform, not in a local code page.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

} // namespace vant::utf8
