#include "tool/platform/windows/program_path.hpp"

#include "support/windows/copied_text.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vant::tool::platform {

namespace {

// The longest path the system has, 32,767 characters, and its terminating zero.
constexpr DWORD longest_path = 32768;

// The form that reaches beyond MAX_PATH: the full path, with no `.` or `..` left, behind `\\?\`.
std::wstring long_form(const std::wstring& path) {
    if (path.starts_with(LR"(\\?\)")) {
        return path;
    }
    const auto full = windows::whole_copied_text(
        [&](wchar_t* buffer, DWORD size) { return GetFullPathNameW(path.c_str(), size, buffer, nullptr); },
        longest_path);
    if (!full) {
        return path;
    }
    if (full->starts_with(LR"(\\.\)")) {
        return LR"(\\?\)" + full->substr(4);
    }
    if (full->starts_with(LR"(\\)")) {
        return LR"(\\?\UNC\)" + full->substr(2);
    }
    return LR"(\\?\)" + *full;
}

// Where the names of a long-path form begin: after `\\?\C:\`, `\\?\Volume{...}\` or
// `\\?\UNC\server\share\`.
std::size_t end_of_root(const std::wstring& path) {
    const std::size_t prefix = 4;
    const std::size_t parts = path.compare(prefix, 4, LR"(UNC\)") == 0 ? 3 : 1;
    std::size_t end = prefix;
    for (std::size_t part = 0; part < parts && end != std::wstring::npos; ++part) {
        end = path.find(L'\\', end);
        end = end == std::wstring::npos ? end : end + 1;
    }
    return end == std::wstring::npos ? path.size() : end;
}

// The long-path form with each name replaced by its short form, where it has one. GetShortPathNameW
// gives up at the first name it cannot look up, and wine hides its own prefix directory from its
// parent's listing: such a name stays as it is written.
std::wstring short_form(const std::wstring& path) {
    if (!path.starts_with(LR"(\\?\)")) {
        return path;
    }
    const std::size_t root = end_of_root(path);
    std::wstring shortened = path.substr(0, root);
    for (std::size_t start = root; start < path.size();) {
        const std::size_t end = std::min(path.find(L'\\', start), path.size());
        const std::wstring name = path.substr(start, end - start);
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((shortened + name).c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            FindClose(search);
        }
        shortened += search == INVALID_HANDLE_VALUE || found.cAlternateFileName[0] == L'\0'
                         ? name
                         : std::wstring(found.cAlternateFileName);
        if (end < path.size()) {
            shortened += L'\\';
        }
        start = end + 1;
    }
    return shortened;
}

} // namespace

std::wstring startable_program_path(const std::wstring& path) {
    if (path.size() <= longest_startable_path) {
        return path;
    }
    const std::wstring long_path = long_form(path);
    const std::wstring short_path = short_form(long_path);
    return short_path.size() <= longest_startable_path ? short_path : long_path;
}

std::string too_long_to_start(std::size_t length, const std::error_code& error) {
    return fmt::format(
        "its path is {} characters long, and Windows starts a program only from a path of at most "
        "{} characters: this one has no short form that fits ({})",
        length, longest_startable_path, error.message());
}

} // namespace vant::tool::platform
