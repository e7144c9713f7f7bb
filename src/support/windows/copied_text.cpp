/*
 * Calls `copy` with a buffer of MAX_PATH characters, or `longest` if that is smaller, and doubles
 * it, up to `longest`, until the length returned is below the buffer's size.
 */
#include "support/windows/copied_text.hpp"

#include <algorithm>

namespace vant::windows {

std::optional<std::wstring> whole_copied_text(const std::function<DWORD(wchar_t*, DWORD)>& copy,
                                              DWORD longest) {
    std::wstring text(std::min<DWORD>(MAX_PATH, longest), L'\0');
    for (;;) {
        const DWORD length = copy(text.data(), static_cast<DWORD>(text.size()));
        if (length == 0) {
            return std::nullopt;
        }
        if (length < text.size()) {
            text.resize(length);
            return text;
        }
        // A full buffer already at the cap means the text cannot fit.
        if (text.size() >= longest) {
            return std::nullopt;
        }
        text.resize(std::min<std::size_t>(text.size() * 2, longest));
    }
}

} // namespace vant::windows
