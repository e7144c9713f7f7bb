#include "support/absolute_path.hpp"

namespace vant {

namespace {

// Windows takes either slash for a separator.
constexpr bool is_windows = std::filesystem::path::preferred_separator == L'\\';

bool is_windows_separator(std::filesystem::path::value_type c) {
    return c == L'\\' || c == L'/';
}

} // namespace

bool is_absolute_path(const std::filesystem::path& path) {
    if (path.is_absolute()) {
        return true;
    }
    // Two separators start a UNC or device path; one alone is relative to the current drive.
    const auto& text = path.native();
    return is_windows && text.size() > 2 && is_windows_separator(text[0]) && is_windows_separator(text[1]);
}

} // namespace vant
