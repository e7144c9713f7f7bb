/*
 * Picks the help width: a positive decimal COLUMNS value first, then the terminal's width, then
 * the parser's default. The two-argument form takes both inputs as arguments; the other reads them
 * from this process.
 */
#include "tool/help_width.hpp"

#include "cli/parse_cli.hpp"
#include "support/console.hpp"
#include "support/decimal.hpp"

namespace vant::tool {

std::size_t help_width(std::optional<std::string_view> columns_variable,
                       std::optional<std::size_t> terminal_columns) {
    // COLUMNS=0, or text that is no number, falls through to the terminal's width.
    if (const auto columns = columns_variable ? decimal_number<std::size_t>(*columns_variable) : std::nullopt;
        columns && *columns > 0) {
        return *columns;
    }
    return terminal_columns.value_or(cli::default_help_columns);
}

std::size_t help_width() {
    const auto columns = console::environment_variable("COLUMNS");
    return help_width(columns ? std::optional<std::string_view>(*columns) : std::nullopt,
                      console::terminal_columns());
}

} // namespace vant::tool
