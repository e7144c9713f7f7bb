/*
 * Asks the terminal behind standard output, then standard error, for its width through TIOCGWINSZ.
 */
#include "tool/platform/terminal.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

namespace vant::tool::platform {

std::optional<std::size_t> terminal_columns() {
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        winsize size{};
        // A width of 0 counts as unknown.
        if (ioctl(stream, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
            return size.ws_col;
        }
    }
    return std::nullopt;
}

} // namespace vant::tool::platform
