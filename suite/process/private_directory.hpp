#pragma once

// The platform's part of a temporary directory: making it.

#include "support/expected.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace vant::process {

// A new directory under `parent` whose name is `prefix` followed by random characters, open to its
// owner alone.
Expected<std::filesystem::path, std::error_code> make_private_directory(const std::filesystem::path& parent,
                                                                        std::string_view prefix);

} // namespace vant::process
