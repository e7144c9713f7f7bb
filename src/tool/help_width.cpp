#include "tool/help_width.hpp"

#include "cli/parse_cli.hpp"
#include "support/console.hpp"

#include <charconv>

namespace vant::tool {

std::size_t help_width(std::optional<std::string_view> columns_variable,
                       std::optional<std::size_t> terminal_columns) {
    if (columns_variable) {
        std::size_t columns = 0;
        const char* end = columns_variable->data() + columns_variable->size();
        const auto [stop, failure] = std::from_chars(columns_variable->data(), end, columns);
        if (failure == std::errc{} && stop == end && columns > 0) {
            return columns;
        }
    }
    return terminal_columns.value_or(cli::default_help_columns);
}

std::size_t help_width() {
    const auto columns = console::environment_variable("COLUMNS");
    return help_width(columns ? std::optional<std::string_view>(*columns) : std::nullopt,
                      console::terminal_columns());
}

} // namespace vant::tool
