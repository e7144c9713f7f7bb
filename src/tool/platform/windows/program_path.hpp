#pragma once

// CreateProcessW starts no program from a path of MAX_PATH characters or more: wine not even in its
// long-path form (\\?\), Windows at best where long paths are enabled. The short form of such a
// path, made of 8.3 names, mostly fits.

#include <windows.h>
#include <cstddef>
#include <string>
#include <system_error>

namespace vant::tool::platform {

inline constexpr std::size_t longest_startable_path = MAX_PATH - 1;

// The path to start the program at `path` from: the path itself when it fits, else its short form
// when that fits, else its long-path form, which only some systems start.
std::wstring startable_program_path(const std::wstring& path);

// Why a program whose path of `length` characters could only be given in its long form did not
// start, with the error the start met.
std::string too_long_to_start(std::size_t length, const std::error_code& error);

} // namespace vant::tool::platform
