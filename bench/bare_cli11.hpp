#pragma once

// The side-by-side baseline of the parse benchmark: the tool's definition built afresh into a
// plain CLI11 App and matched by CLI11 once, the way a parse ran while CLI11 held a copy of the
// definition at every start. Nothing is read back into values.

#include <string>
#include <vector>

namespace vant::bench {

// True when CLI11 accepted the argument vector (program name first).
bool parse_with_bare_cli11(const std::vector<std::string>& argv);

} // namespace vant::bench
