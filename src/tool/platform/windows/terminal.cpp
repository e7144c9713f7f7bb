/*
 * Width of the console window on standard output, else standard error; nothing when neither
 * reports a console window.
 */
#include "tool/platform/terminal.hpp"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace vant::tool::platform {

std::optional<std::size_t> terminal_columns() {
    for (const DWORD stream : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (GetConsoleScreenBufferInfo(GetStdHandle(stream), &info) != 0 &&
            info.srWindow.Right >= info.srWindow.Left) {
            // Right and Left are inclusive cell indices, so Left 0 and Right 79 give 80 columns.
            return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
        }
    }
    return std::nullopt;
}

} // namespace vant::tool::platform
