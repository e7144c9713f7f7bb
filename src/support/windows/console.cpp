#include "support/console.hpp"

#include "support/windows/command_line.hpp"
#include "support/windows/wide_text.hpp"

#include <windows.h>
#include <algorithm>
#include <fcntl.h>
#include <io.h>

namespace vant::console {

namespace {

// Older consoles take only so much at once; a surrogate pair is never split between two writes.
constexpr std::size_t console_write_limit = 8192;

// How much of the text the console took.
std::size_t write_to_console(HANDLE console, std::wstring_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        std::size_t count = std::min(text.size() - done, console_write_limit);
        if (done + count < text.size() && IS_HIGH_SURROGATE(text[done + count - 1])) {
            --count;
        }
        DWORD written = 0;
        if (!WriteConsoleW(console, text.data() + done, static_cast<DWORD>(count), &written, nullptr) ||
            written == 0) {
            break;
        }
        done += written;
    }
    return done;
}

} // namespace

std::vector<std::string> program_arguments(std::span<char* const>) {
    return windows::this_process_arguments();
}

std::optional<std::string> environment_variable(std::string_view name) {
    const std::wstring wide_name = windows::wide_from_utf8(name);
    std::wstring value(256, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length =
            GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::string>("");
        }
        if (length < value.size()) {
            value.resize(length);
            return windows::utf8_from_wide(value);
        }
        // Too small: the length asked for counts the terminating zero.
        value.resize(length);
    }
}

void remove_environment_variable(std::string_view name) {
    SetEnvironmentVariableW(windows::wide_from_utf8(name).c_str(), nullptr);
}

void write_standard_streams_as_bytes() {
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool is_terminal(std::FILE* stream) {
    return _isatty(_fileno(stream)) != 0;
}

// A handle that may only write cannot have its mode read, nor changed.
bool enable_color(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (!GetConsoleMode(handle, &mode)) {
        return false;
    }
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

std::optional<std::size_t> terminal_columns() {
    for (const DWORD stream : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(GetStdHandle(stream), &info) != 0 &&
            info.srWindow.Right >= info.srWindow.Left) {
            return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
        }
    }
    return std::nullopt;
}

bool write(std::FILE* stream, std::string_view text) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (text.empty() || !GetConsoleMode(handle, &mode)) {
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    }
    // What waits in the stream's buffer was written first.
    std::fflush(stream);
    const std::wstring wide = windows::wide_from_utf8(text);
    const std::size_t shown = write_to_console(handle, wide);
    if (shown == wide.size()) {
        return true;
    }
    // What the console refused goes to the stream as bytes, whose error flag then tells of it.
    const std::string rest = windows::utf8_from_wide(std::wstring_view(wide).substr(shown));
    return std::fwrite(rest.data(), 1, rest.size(), stream) == rest.size();
}

} // namespace vant::console
