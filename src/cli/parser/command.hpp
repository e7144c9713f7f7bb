#pragma once

// A command of the command-line definition: our layer over CLI11. A command is built with its
// settings, arguments and finished sub-commands, then either matches one argument vector or
// re-renders one error, and is released.
//
// The layer adds by itself a help flag (-h, --help) to every command, the version flag (-V,
// --version) where a version is set, and a `help` sub-command to every command with sub-commands
// (`help <name>...` answers with the help of that sub-command). It never prints or ends the
// process: help and version requests come back as errors of their own kinds.
//
// Matching is the layer's own walk over the words (see matching.cpp for its rules); CLI11 holds the
// same definition for the layout of help and usage.

#include "cli/parser/argument.hpp"
#include "cli/parser/error.hpp"
#include "cli/parser/matches.hpp"
#include "support/expected.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace vant::cli::parser {

class Command {
  public:
    explicit Command(std::string name);
    Command(Command&&) noexcept;
    Command& operator=(Command&&) noexcept;
    ~Command();

    Command& about(std::string text);
    Command& version(std::string version);
    // Given no argument at all, the command answers with its help instead of matches.
    Command& help_when_empty();
    Command& require_subcommand();
    // Left out of the help's list of sub-commands, still matched by its name.
    Command& hidden();
    // Accepted in place of the name, never shown; matches record the command's own name.
    Command& hidden_alias(std::string alias);
    // A named set of argument ids, which may be given together. Matching never consults it.
    Command& group(std::string id, std::vector<std::string> member_ids);
    Command& argument(Argument argument);
    Command& subcommand(Command subcommand);
    // Help wraps to this many columns rather than to the width of the terminal.
    Command& wrap_help_at(std::size_t columns);

    // The first word is the program's name; the rest is matched.
    Expected<Matches, Error> match(std::vector<std::string> argv) &&;
    // The same kind and message, set into the error layout with this command's usage.
    Error render_error(const Error& error) &&;

  private:
    class Walk;

    struct AttachedArgument {
        std::string id;
        ValueType type;
        // How messages name it: "--timeout", or the value name of a positional.
        std::string display_name;
        std::string long_option;
        char short_option = '\0';
        bool required = false;
        bool one_or_more = false;
        bool trailing_values = false;
        std::optional<Value> default_value;
        std::optional<std::size_t> conflicting;
        CLI::Option* option = nullptr;

        bool positional() const { return long_option.empty() && short_option == '\0'; }
        bool flag() const { return type == ValueType::flag; }
    };
    struct Group {
        std::string id;
        std::vector<std::string> member_ids;
    };

    const std::string& name() const;
    const AttachedArgument* find_argument(std::string_view id) const;
    // The option of that long or short name; positionals have neither.
    const AttachedArgument* find_option(std::string_view long_name) const;
    const AttachedArgument* find_option(char short_name) const;
    const Command* find_subcommand(std::string_view name) const;
    bool has_subcommands() const { return !subcommands_.empty(); }
    void finish();
    void add_help_subcommand();
    void check_groups() const;

    Error usage_error(ErrorKind kind, std::string message, const std::string& path) const;

    std::shared_ptr<CLI::App> app_;
    std::vector<AttachedArgument> arguments_;
    std::vector<Group> groups_;
    std::vector<Command> subcommands_;
    std::unique_ptr<Command> help_subcommand_;
    std::string version_line_;
    std::optional<std::size_t> help_columns_;
    bool requires_subcommand_ = false;
    bool help_when_empty_ = false;
    bool has_list_positional_ = false;
};

} // namespace vant::cli::parser
