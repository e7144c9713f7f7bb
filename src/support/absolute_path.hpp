#pragma once

#include <filesystem>

namespace vant {

// Whether a path names the same place wherever it is read from. On Windows the standard library
// (mingw's) knows only drive paths (`C:\dir`) for absolute, while the system also reads UNC paths
// (`\\server\share\dir`) and device paths (`\\?\C:\dir`, `\\.\C:\dir`) from their root.
bool is_absolute_path(const std::filesystem::path& path);

} // namespace vant
