#pragma once

// The width of the terminal that the tool writes to, for laying out its help.

#include <cstddef>
#include <optional>

namespace vant::tool::platform {

// The columns of the terminal that standard output shows, or failing that standard error (help
// goes to the one, errors to the other, and either may be redirected); nothing when neither is a
// terminal.
std::optional<std::size_t> terminal_columns();

} // namespace vant::tool::platform
