#pragma once

// Text cut to a size that a person can take in: its start and its end, and a line in their place
// that says how much was cut between them.

#include <cstddef>
#include <string>
#include <string_view>

namespace vant::process {

// The whole text when it has at most `limit` bytes; otherwise its first half of the limit,
// "\n[... N bytes cut ...]\n" and its last half.
std::string cut_to(std::string_view text, std::size_t limit);

} // namespace vant::process
