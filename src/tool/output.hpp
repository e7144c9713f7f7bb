#pragma once

// What the tool writes to standard output and standard error. A stream that cannot take it (closed,
// full) must not end the run or change what it does: a failed write only leaves the stream's error
// flag set, for a command whose result is its output to look at, once that is written.

#include <fmt/format.h>

#include <cstdio>
#include <string_view>
#include <utility>

namespace vant::tool {

void write_to(std::FILE* stream, std::string_view text);

template <class... Args>
void print_to(std::FILE* stream, fmt::format_string<Args...> format, Args&&... args) {
    write_to(stream, fmt::format(format, std::forward<Args>(args)...));
}

// Whether everything written to the stream so far has reached it, once what waits in its buffer
// is written too.
bool all_written(std::FILE* stream);

// For a command whose result is what it writes to standard output, and which has failed when that did
// not arrive: whether all of it was written. When not, `command` says on standard error that `what`
// could not be written.
bool all_output_written(std::string_view command, std::string_view what);

} // namespace vant::tool
