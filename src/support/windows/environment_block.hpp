#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vant::windows {

using EnvironmentChanges = std::vector<std::pair<std::string, std::string>>;

// Our own environment without the variables named in `removed` and with `changes` (UTF-8 names and
// values) set on top, as the block that CreateProcessW takes with CREATE_UNICODE_ENVIRONMENT:
// "NAME=value" entries, each ended by a zero, sorted by name, and one more zero at the end. Names are
// compared without regard to letter case, as Windows compares them, so a change to "Home" replaces an
// inherited "HOME".
std::wstring environment_block(const EnvironmentChanges& changes, std::span<const std::string> removed = {});

} // namespace vant::windows
