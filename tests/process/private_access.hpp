#pragma once

#include <filesystem>

namespace vant::process::testing {

// Whether only this process's user may enter the directory: mode 0700 on POSIX; on Windows an
// access list of its own, not inherited, that grants the user alone.
bool is_private_to_us(const std::filesystem::path& directory);

} // namespace vant::process::testing
