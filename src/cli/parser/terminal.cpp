/*
 * Picks the width that help text is laid out to. A positive decimal COLUMNS value comes first,
 * then the width of the console or terminal behind standard output or standard error, then 100
 * columns. Only the overload without arguments reads the variable and the terminal. The
 * two-argument overload decides from what it is handed, so it works on any inputs.
 */
#include "cli/parser/terminal.hpp"

#include <charconv>
#include <cstdlib>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace vant::cli::parser {
namespace {

constexpr std::size_t default_columns = 100;

// The width of the terminal that standard output shows, or failing that standard error: help goes
// to the one, errors to the other, and either may be redirected.
std::optional<std::size_t> terminal_columns() {
#ifdef _WIN32
    for (const DWORD stream : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(GetStdHandle(stream), &info) != 0 &&
            info.srWindow.Right >= info.srWindow.Left) {
            // srWindow holds inclusive edge coordinates, so a window from column 0 to column 79 is
            // 80 columns wide.
            return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
        }
    }
#else
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        winsize size{};
        if (ioctl(stream, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
            return size.ws_col;
        }
    }
#endif
    return std::nullopt;
}

} // namespace

std::size_t help_width(std::optional<std::string_view> columns_variable,
                       std::optional<std::size_t> terminal_columns) {
    if (columns_variable) {
        std::size_t columns = 0;
        const char* end = columns_variable->data() + columns_variable->size();
        const auto [stop, failure] = std::from_chars(columns_variable->data(), end, columns);
        // Text with trailing characters such as "80x", a zero, or a number that does not fit in
        // std::size_t falls through to the terminal width.
        if (failure == std::errc{} && stop == end && columns > 0) {
            return columns;
        }
    }
    return terminal_columns.value_or(default_columns);
}

std::size_t help_width() {
    const char* columns = std::getenv("COLUMNS");
    return help_width(columns ? std::optional<std::string_view>(columns) : std::nullopt, terminal_columns());
}

} // namespace vant::cli::parser
