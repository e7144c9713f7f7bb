/*
 * Converts text between the UTF-8 used inside and the UTF-16 that Win32 takes. wide_from_utf8
 * first cleans its input with utf8::decode_lossy, then sizes and fills the wide string with two
 * MultiByteToWideChar calls. wtf8_from_wide splits its input at unpaired surrogates, converts each
 * run between them through utf8_from_wide, and writes each lone surrogate as three bytes of its
 * own.
 */
#include "support/windows/wide_text.hpp"

#include "support/utf8.hpp"

#include <windows.h>
#include <climits>

namespace vant::windows {

std::wstring wide_from_utf8(std::string_view text) {
    // Converting the valid text first keeps the replacement the same as on every other boundary.
    const std::string valid = utf8::decode_lossy(text);
    // Empty text gives an empty string without calling the converter; text longer than INT_MAX
    // bytes also gives an empty string, since MultiByteToWideChar takes its length as an int.
    if (valid.empty() || valid.size() > INT_MAX) {
        return {};
    }
    const int length = static_cast<int>(valid.size());
    // The first call, given a null buffer, returns how many UTF-16 units are needed; the second
    // call fills exactly that many.
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, valid.data(), length, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, valid.data(), length, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string utf8_from_wide(std::wstring_view text) {
    return utf8::decode_utf16_lossy(std::u16string(text.begin(), text.end()));
}

std::string wtf8_from_wide(std::wstring_view text) {
    std::string bytes;
    std::size_t text_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t unit = text[i];
        // A valid pair moves past both of its units and stays inside the current run for
        // utf8_from_wide.
        if (IS_HIGH_SURROGATE(unit) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1])) {
            ++i;
        } else if (IS_HIGH_SURROGATE(unit) || IS_LOW_SURROGATE(unit)) {
            bytes += utf8_from_wide(text.substr(text_start, i - text_start));
            // Example: a lone 0xD800 becomes 0xED (0xE0 | 0xD), 0xA0 (0x80 | 0x20) and 0x80.
            bytes.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            bytes.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
            text_start = i + 1;
        }
    }
    // This is the tail after the last lone surrogate, or the whole text when there is none.
    return bytes + utf8_from_wide(text.substr(text_start));
}

} // namespace vant::windows
