#pragma once

#include <filesystem>
#include <string_view>

namespace vant::handoff {

// The tool's own file name; a plugin's install directory holds a newer build under this name.
#ifdef _WIN32
inline constexpr std::string_view executable_file_name = "vant.exe";
#else
inline constexpr std::string_view executable_file_name = "vant";
#endif

// Where the host keeps its installed-plugins manifest for a home directory.
std::filesystem::path manifest_path(const std::filesystem::path& home);

} // namespace vant::handoff
