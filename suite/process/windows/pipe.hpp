#pragma once

#include "support/expected.hpp"
#include "support/windows/handle.hpp"

#include <windows.h>
#include <system_error>

namespace vant::process::windows {

struct Pipe {
    vant::windows::Handle read_end;
    vant::windows::Handle write_end;
};

// Neither end is inheritable: a child gets its end only through the list of handles it is started
// with, so a child that another thread starts meanwhile cannot hold this pipe open.
inline Expected<Pipe, std::error_code> open_pipe() {
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, nullptr, 0)) {
        return Unexpected(vant::windows::last_error());
    }
    return Pipe{vant::windows::Handle(read_end), vant::windows::Handle(write_end)};
}

} // namespace vant::process::windows
