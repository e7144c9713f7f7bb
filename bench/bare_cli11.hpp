#pragma once

// The baseline of the parse benchmark: the same declarations driven into plain CLI11 calls, built
// afresh and matched once, without the layer's corrections, matches or reading.

#include <string>
#include <vector>

namespace vant::bench {

// True when CLI11 accepted the argument vector (program name first).
bool parse_with_bare_cli11(const std::vector<std::string>& argv);

} // namespace vant::bench
