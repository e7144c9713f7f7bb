#pragma once

#include "support/expected.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace vant::tool {

using Outcome = Expected<Done, std::error_code>;

// The outcome of a file-system call that reported through an error code.
Outcome outcome_of(const std::error_code& error);

// The whole content of a regular file of at most `limit` bytes. Nothing there is the error
// no_such_file_or_directory; a directory there is_a_directory, anything else that is no regular
// file invalid_argument; a larger file file_too_large.
Expected<std::string, std::error_code> read_file(const std::filesystem::path& path, std::uintmax_t limit);

// Replaces the file in one step, so that a reader sees the old content or the new, never a torn one.
Outcome write_file_atomically(const std::filesystem::path& path, std::string_view content);

Outcome make_directories(const std::filesystem::path& path);

// Makes an empty file where there is none; a file already there stays as it is.
Outcome touch(const std::filesystem::path& path);

} // namespace vant::tool
