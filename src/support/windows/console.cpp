#include "support/console.hpp"

#include "support/windows/command_line.hpp"
#include "support/windows/wide_text.hpp"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

namespace vant::console {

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

} // namespace vant::console
