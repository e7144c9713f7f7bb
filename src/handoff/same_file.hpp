#pragma once

#include <filesystem>

namespace vant::handoff {

// Whether two paths name the same file: equal as written (element by element, so repeated or
// trailing separators do not count), or else both resolvable to one canonical path. A path that
// cannot be resolved (missing, unreadable, holding a NUL) makes the answer false; nothing is reported.
bool is_same_file(const std::filesystem::path& first, const std::filesystem::path& second);

} // namespace vant::handoff
