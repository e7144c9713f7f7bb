#include "cli/parse_cli.hpp"

#include "cli/definition.hpp"
#include "cli/reading.hpp"

namespace vant::cli {

Expected<Cli, Error> parse_cli(std::vector<std::string> argv) {
    auto matches = build_cli_definition().match(std::move(argv));
    if (!matches) {
        return Unexpected(std::move(matches).error());
    }
    auto cli = read_top_level(*matches);
    if (!cli) {
        // Shown against a fresh definition, with the usage of the top-level command.
        return Unexpected(build_cli_definition().render_error(cli.error()));
    }
    return cli;
}

} // namespace vant::cli
