/*
 * Builds the tool's constant definition into a fresh CLI11 App on each call, lets CLI11 match the
 * words, and reports only whether they were accepted. add_subcommands walks the sub-command tree
 * recursively, add_arguments turns each argument into a CLI11 option or flag, and names_of gives
 * the name string from which CLI11 tells the kind of argument.
 */
#include "bare_cli11.hpp"

#include "cli/definition.hpp"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

namespace vant::bench {
namespace {

using cli::parser::Argument;
using cli::parser::Command;

// A name without dashes makes a CLI11 positional. An option with short 'a' and long "all" becomes
// "-a,--all".
std::string names_of(const Argument& argument) {
    if (argument.positional()) {
        return std::string(argument.value_name);
    }
    if (argument.short_option == '\0') {
        return fmt::format("--{}", argument.long_option);
    }
    return fmt::format("-{},--{}", argument.short_option, argument.long_option);
}

// A conflict is passed to CLI11 as the long option of the argument that conflicts_with names by
// id. With one_or_more, the option takes every value given to it.
void add_arguments(CLI::App& app, const Command& command) {
    for (const Argument& argument : command.arguments) {
        CLI::Option* option =
            argument.flag() ? app.add_flag(names_of(argument)) : app.add_option(names_of(argument));
        option->description(std::string(argument.help));
        if (!argument.positional() && !argument.flag()) {
            option->type_name(std::string(argument.value_name));
        }
        option->required(argument.required);
        if (argument.one_or_more) {
            option->expected(-1)->take_all();
        }
        if (argument.default_value) {
            option->default_str(std::string(*argument.default_value));
        }
        if (!argument.conflicts_with.empty()) {
            option->excludes(
                "--" +
                std::string(cli::parser::find_argument(command, argument.conflicts_with)->long_option));
        }
    }
}

void add_subcommands(CLI::App& app, const Command& command) {
    for (const Command& subcommand : command.subcommands) {
        CLI::App* added = app.add_subcommand(std::string(subcommand.name), std::string(subcommand.about));
        add_arguments(*added, subcommand);
        add_subcommands(*added, subcommand);
        if (subcommand.requires_subcommand) {
            added->require_subcommand();
        }
        if (subcommand.hidden) {
            added->group("");
        }
        if (!subcommand.hidden_alias.empty()) {
            added->alias(std::string(subcommand.hidden_alias));
        }
    }
}

} // namespace

bool parse_with_bare_cli11(const std::vector<std::string>& argv) {
    const Command& definition = cli::cli_definition;
    CLI::App vant(std::string(definition.about), std::string(definition.name));
    add_subcommands(vant, definition);
    vant.set_version_flag("-V,--version", std::string(definition.version));
    // CLI11's vector parse reads the words from the back, so they are reversed here. Stopping one
    // short of rend drops the program name: {"vant", "list", "--all"} becomes {"--all", "list"}.
    std::vector<std::string> words(argv.rbegin(), argv.rend() - 1);
    try {
        vant.parse(std::move(words));
    } catch (const CLI::Error&) {
        return false;
    }
    return true;
}

} // namespace vant::bench
