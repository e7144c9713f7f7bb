/*
 * POSIX versions of the console functions: arguments and environment come straight from argv and
 * the C library, and the terminal checks, width and writes go through each stream's file
 * descriptor.
 */
#include "support/console.hpp"

#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vant::console {

std::vector<std::string> program_arguments(std::span<char* const> argv) {
    return {argv.begin(), argv.end()};
}

std::optional<std::string> environment_variable(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

void remove_environment_variable(std::string_view name) {
    ::unsetenv(std::string(name).c_str());
}

// Nothing to switch: POSIX streams make no distinction between text and binary mode, so bytes
// already pass through unchanged.
void write_standard_streams_as_bytes() {}

bool is_terminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) != 0;
}

bool enable_color(std::FILE* stream) {
    return is_terminal(stream);
}

std::optional<std::size_t> terminal_columns() {
    // Standard output is asked first; when it is redirected the ioctl fails there, and standard
    // error may still be a terminal. A width of 0 counts as unknown.
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        winsize size{};
        if (::ioctl(stream, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
            return size.ws_col;
        }
    }
    return std::nullopt;
}

bool write(std::FILE* stream, std::string_view text) {
    // True only when every byte reached the stream; a short count means a write error.
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

} // namespace vant::console
