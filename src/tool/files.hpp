#pragma once

#include "support/expected.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace vant::tool {

using Outcome = Expected<Done, std::error_code>;

// The outcome of a file-system call that reported through an error code.
Outcome outcome_of(const std::error_code& error);

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);

// Replaces the file in one step, so that a reader sees the old content or the new, never a torn one.
Outcome write_file_atomically(const std::filesystem::path& path, std::string_view content);

Outcome make_directories(const std::filesystem::path& path);

} // namespace vant::tool
