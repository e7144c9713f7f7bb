#pragma once

#include <filesystem>
#include <optional>

namespace vant::handoff {

// The path by which the file system itself knows a file: absolute, every link resolved, and where
// names ignore letter case (Windows), spelled as the file system stores it, so that `z:/x` and `Z:\X`
// resolve alike. Nothing when the path does not lead to a file.
std::optional<std::filesystem::path> resolved_path(const std::filesystem::path& path);

} // namespace vant::handoff
