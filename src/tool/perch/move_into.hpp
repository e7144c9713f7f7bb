#pragma once

#include "tool/files.hpp"

#include <filesystem>

namespace vant::tool {

// Moves `from` to `to`, merging directories that exist at both places. Nothing is lost: where a
// file's place is already taken, the file already there stays and the moved one lands beside it
// with ".legacy" added to its name. `from` is gone once everything in it has moved; a move that
// fails stops there and leaves what has not moved yet in `from`.
Outcome move_into(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace vant::tool
