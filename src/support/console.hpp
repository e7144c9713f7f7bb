#pragma once

// The process's own console: its arguments, its environment and its standard streams, as UTF-8 text
// on every platform. Windows hands a program its arguments and environment in the ANSI code page
// unless they are asked for in UTF-16, and writes its streams in text mode; each platform crosses
// here once, for the tool and the suite alike.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vant::console {

// This run's arguments, the program first. On Windows `argv` is in the ANSI code page, so the
// arguments are read from the wide command line instead.
std::vector<std::string> program_arguments(std::span<char* const> argv);

// An environment variable's value; nothing when it is not set.
std::optional<std::string> environment_variable(std::string_view name);

// Removes the variable from this process's environment, so that no program started from now on
// inherits it. Only while no other thread reads the environment.
void remove_environment_variable(std::string_view name);

// Standard output and error carry exactly the bytes written: Windows' text mode would put "\r"
// before every "\n".
void write_standard_streams_as_bytes();

// Whether the stream is a terminal (on Windows, a console).
bool is_terminal(std::FILE* stream);

// The columns of the terminal that standard output shows, or failing that standard error (help goes
// to the one, errors to the other, and either may be redirected); nothing when neither is a terminal.
std::optional<std::size_t> terminal_columns();

} // namespace vant::console
