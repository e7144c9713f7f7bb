#include "cli/parse_cli.hpp"

#include "cli/definition.hpp"
#include "cli/parser/matching.hpp"
#include "cli/reading.hpp"

namespace vant::cli {

Expected<Cli, Error> parse_cli(std::vector<std::string> argv, std::size_t help_columns) {
    auto matches = parser::match(cli_definition, std::move(argv), help_columns);
    if (!matches) {
        return Unexpected(std::move(matches).error());
    }
    auto cli = read_top_level(*matches);
    if (!cli) {
        // Shown with the usage of the top-level command, whichever command it concerns.
        return Unexpected(parser::render_error(cli_definition, cli.error()));
    }
    return cli;
}

} // namespace vant::cli
