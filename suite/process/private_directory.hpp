#pragma once

// The platform's part of a temporary directory: making it, open to its owner alone.

#include "support/expected.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace vant::process {

// A new directory under `parent` whose name is `prefix` followed by random characters.
Expected<std::filesystem::path, std::error_code> make_private_directory(const std::filesystem::path& parent,
                                                                        std::string_view prefix);

// The new directory `path`; fails when something of that name exists.
Expected<std::filesystem::path, std::error_code> make_private_directory_at(const std::filesystem::path& path);

} // namespace vant::process
