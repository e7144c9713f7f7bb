#pragma once

#include <cstddef>
#include <filesystem>

namespace vant::tool::platform {

// The longest file name, in characters, that the file system holding `place` takes; where `place`
// does not exist yet, the file system of its nearest existing parent. The usual 255 where it cannot
// be told.
std::size_t longest_file_name(const std::filesystem::path& place);

} // namespace vant::tool::platform
