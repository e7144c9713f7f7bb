#pragma once

// What the tool writes to standard output and standard error. A stream that cannot take it (closed,
// full) must not end the run or change what it does: a failed write only leaves the stream's error
// flag set, for a command whose whole job is output to look at when it ends.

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

} // namespace vant::tool
