#include "support/windows/wide_text.hpp"

#include "support/utf8.hpp"

#include <windows.h>
#include <climits>

namespace vant::windows {

std::wstring wide_from_utf8(std::string_view text) {
    // Converting the valid text first keeps the replacement the same as on every other boundary.
    const std::string valid = utf8::decode_lossy(text);
    if (valid.empty() || valid.size() > INT_MAX) {
        return {};
    }
    const int length = static_cast<int>(valid.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, valid.data(), length, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, valid.data(), length, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string utf8_from_wide(std::wstring_view text) {
    return utf8::decode_utf16_lossy(std::u16string(text.begin(), text.end()));
}

} // namespace vant::windows
