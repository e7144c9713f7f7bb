#pragma once

#include "tool/files.hpp"

#include <filesystem>

namespace vant::tool {

// Moves the entry `from` of one directory to `to` in another, merging directories that exist at both
// places. Nothing is lost: where a file's place is already taken, the file already there stays and the
// moved one lands beside it with ".legacy" added to its name. Only real directories are merged; a link
// is moved as itself, and a link met where a directory would have to be merged is an error that names
// it. `from` is gone once everything in it has moved; a move that fails stops there and leaves what has
// not moved yet in `from`.
Outcome move_into(const platform::Directory& from_parent, const std::filesystem::path& from,
                  const platform::Directory& to_parent, const std::filesystem::path& to);

} // namespace vant::tool
