#pragma once

#include <filesystem>

namespace vant::tool::testing {

// Whether only this process's user may open the file: on POSIX by its mode, on Windows by an access
// list that grants the user alone.
bool is_owner_only(const std::filesystem::path& file);

} // namespace vant::tool::testing
