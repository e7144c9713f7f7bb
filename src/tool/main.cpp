// The stand-in `vant`: the tool's own command line and start-up handoff, and just enough behaviour
// behind them for the suite's runs. Sub-commands whose work lies elsewhere say so and end.

#include "cli/parse_cli.hpp"
#include "support/console.hpp"
#include "tool/commands/commands.hpp"
#include "tool/environment.hpp"
#include "tool/exit_codes.hpp"
#include "tool/help_width.hpp"
#include "tool/output.hpp"
#include "tool/platform/process.hpp"
#include "tool/startup_handoff.hpp"

#include <string>
#include <variant>
#include <vector>

namespace vant::tool {
namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

int report(const cli::Error& error) {
    switch (error.kind()) {
    case cli::ErrorKind::display_help:
    case cli::ErrorKind::display_version:
        print_to(stdout, "{}", error.rendered());
        if (!all_output_written("vant", "the text")) {
            return exit_output_failed;
        }
        return exit_success;
    default:
        print_to(stderr, "{}", error.rendered());
        return exit_usage;
    }
}

int unavailable(const cli::Commands& command) {
    print_to(stderr, "vant: not available in this build: {}\n", debug::to_string(command));
    return exit_unavailable;
}

int run(const cli::Commands& command, const Environment& environment, bool handoff_pending) {
    const auto live = [&](const cli::LiveCommands& live_command) {
        return std::visit(
            Overloaded{
                [&](const cli::LiveCommands::Start& start) { return run_live_start(start, environment); },
                [&](const cli::LiveCommands::Stop& stop) { return run_live_stop(stop, environment); },
                [&](const auto&) { return unavailable(command); },
            },
            live_command.value);
    };
    return std::visit(
        Overloaded{
            [&](const cli::Commands::List& list) { return run_list(list, environment); },
            [&](const cli::Commands::Whoami&) { return run_whoami(environment); },
            [&](const cli::Commands::Poll& poll) { return run_poll(poll, environment, handoff_pending); },
            [&](const cli::Commands::Live& nested) { return live(nested.command); },
            [&](const auto&) { return unavailable(command); },
        },
        command.value);
}

} // namespace
} // namespace vant::tool

int main(int argc, char** argv) {
    using namespace vant::tool;
    vant::console::write_standard_streams_as_bytes();
    const auto environment = read_environment();
    // Read once: a run that is not handed over may still have to defer to the handoff.
    const auto handoff = environment ? pending_handoff(environment->locations) : std::nullopt;
    if (handoff && !environment->switches.trampoline_guard) {
        trampoline(*handoff, argv);
    }
    // Only now: a program the run is handed over to would inherit it.
    platform::let_oversized_writes_fail();

    const auto parsed = vant::cli::parse_cli(
        vant::console::program_arguments({argv, static_cast<std::size_t>(argc)}), help_width());
    if (!parsed) {
        return report(parsed.error());
    }
    if (!parsed->command) {
        print_to(stderr, "vant: no sub-command given; see vant --help\n");
        return exit_usage;
    }
    if (!environment) {
        print_to(stderr, "vant: {}\n", environment.error());
        return exit_failed;
    }
    return run(*parsed->command, *environment, handoff.has_value());
}
