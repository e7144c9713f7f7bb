#pragma once

// A command of the command-line definition: our thin layer over CLI11. A command is built with its
// settings, arguments and finished sub-commands, then either matches one argument vector or
// re-renders one error, and is released.
//
// The layer adds by itself a help flag (-h, --help) to every command, the version flag (-V,
// --version) where a version is set, and a `help` sub-command to every command with sub-commands
// (`help <name>...` answers with the help of that sub-command). It allows at most one sub-command
// per command, and never prints or ends the process: help and version requests come back as errors
// of their own kinds.

#include "cli/parser/argument.hpp"
#include "cli/parser/error.hpp"
#include "cli/parser/matches.hpp"
#include "support/expected.hpp"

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

    // The first word is the program's name; the rest is matched.
    Expected<Matches, Error> match(std::vector<std::string> argv) &&;
    // The same kind and message, set into the error layout with this command's usage.
    Error render_error(const Error& error) &&;

  private:
    struct AttachedArgument {
        std::string id;
        ValueType type;
        CLI::Option* option;
        std::optional<Value> default_value;
    };
    struct Group {
        std::string id;
        std::vector<std::string> member_ids;
    };

    const AttachedArgument* find_argument(std::string_view id) const;
    void finish();
    void add_help_subcommand();
    void check_groups() const;

    Expected<Matches, Error> collect_matches(const std::string& path) const;
    std::optional<Error> collect_argument(const AttachedArgument& argument, Matches& matches,
                                          const std::string& path) const;
    Error help_request(const std::string& path) const;

    std::shared_ptr<CLI::App> app_;
    std::vector<AttachedArgument> arguments_;
    std::vector<Group> groups_;
    std::vector<Command> subcommands_;
    CLI::App* help_subcommand_ = nullptr;
    CLI::Option* help_topics_ = nullptr;
    bool requires_subcommand_ = false;
    bool has_trailing_positional_ = false;
};

} // namespace vant::cli::parser
