#pragma once

// How wide the tool lays out its help: the `COLUMNS` variable when it holds a positive number, else
// the width of the terminal, else the parser's default.

#include <cstddef>
#include <optional>
#include <string_view>

namespace vant::tool {

std::size_t help_width(std::optional<std::string_view> columns_variable,
                       std::optional<std::size_t> terminal_columns);

// The same for this process: its environment and the terminal it writes to.
std::size_t help_width();

} // namespace vant::tool
