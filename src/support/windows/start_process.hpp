#pragma once

// Starting a child with CreateProcessW, given exactly its three standard handles and no other handle
// of ours: with plain inheritance, a child that another thread starts meanwhile would inherit this
// child's pipe ends and hold them open, and their reader would never see the end.

#include "support/expected.hpp"
#include "support/windows/handle.hpp"

#include <windows.h>
#include <array>
#include <cstddef>
#include <string>
#include <system_error>

namespace vant::windows {

struct ProcessStart {
    std::wstring program;                   // the executable's path, never looked up on PATH
    std::wstring command_line;              // the whole line, the program's name first
    std::wstring environment_block;         // see environment_block()
    std::array<HANDLE, 3> standard_handles; // input, output, error; a null one stays closed
    DWORD creation_flags = 0;               // added to what the start itself needs
};

struct StartedProcess {
    Handle process;
    Handle thread;
    DWORD id;
};

// The longest command line a child receives whole: the system's limit of 32,767 characters counts
// the terminating zero, and wine cuts a longer line there and starts the child all the same.
inline constexpr std::size_t longest_command_line = 32766;

// Refused with an error equal to std::errc::argument_list_too_long when the command line is longer
// than `longest_command_line`.
Expected<StartedProcess, std::error_code> start_process(const ProcessStart& start);

} // namespace vant::windows
