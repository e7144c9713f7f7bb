/*
 * Builds and reads Windows command lines: quoted_argument escapes one argument so that splitting
 * gives it back, command_line joins a quoted program name with such arguments, and
 * this_process_arguments splits this process's own line and converts each argument to text.
 */
#include "support/windows/command_line.hpp"

#include "support/windows/wide_text.hpp"

#include <windows.h>
#include <shellapi.h>

namespace vant::windows {

namespace {

bool is_blank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

} // namespace

std::wstring quoted_argument(std::wstring_view argument) {
    // Text with no blank, newline, vertical tab or quote goes out as it is; an empty argument must
    // be quoted, or it would vanish.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
        return std::wstring(argument);
    }
    std::wstring quoted = L"\"";
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        for (; i < argument.size() && argument[i] == L'\\'; ++i) {
            ++backslashes;
        }
        if (i == argument.size()) {
            // The closing quote follows: every backslash before it is doubled.
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        if (argument[i] == L'"') {
            // Backslashes before a quote are doubled, and one more escapes the quote itself: a\"b
            // becomes "a\\\"b".
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            // Backslashes followed by anything else are read literally, so they stay as they are.
            quoted.append(backslashes, L'\\');
        }
        quoted.push_back(argument[i]);
    }
    quoted.push_back(L'"');
    return quoted;
}

std::wstring command_line(std::wstring_view program, const std::vector<std::wstring>& arguments) {
    std::wstring line = L"\"";
    line.append(program);
    line.push_back(L'"');
    for (const std::wstring& argument : arguments) {
        line.push_back(L' ');
        line.append(quoted_argument(argument));
    }
    return line;
}

std::wstring_view arguments_after_program(std::wstring_view line) {
    std::size_t end = 0;
    if (!line.empty() && line.front() == L'"') {
        // A quoted name ends at the next quote, with no escapes; an unclosed quote takes the whole
        // line.
        end = line.find(L'"', 1);
        end = end == std::wstring_view::npos ? line.size() : end + 1;
    } else {
        while (end < line.size() && !is_blank(line[end])) {
            ++end;
        }
    }
    while (end < line.size() && is_blank(line[end])) {
        ++end;
    }
    return line.substr(end);
}

std::vector<std::string> this_process_arguments() {
    int count = 0;
    LPWSTR* const arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> texts;
    // When splitting fails the result is empty, without even the program's name.
    if (arguments == nullptr) {
        return texts;
    }
    for (int i = 0; i < count; ++i) {
        texts.push_back(wtf8_from_wide(arguments[i]));
    }
    LocalFree(arguments);
    return texts;
}

} // namespace vant::windows
