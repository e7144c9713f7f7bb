/*
 * Builds a command tree on top of CLI11. Each Command owns a shared CLI::App and keeps its own
 * record of each argument, group and sub-command it attaches, so lookups by id, option name or
 * sub-command name never ask CLI11. Builder calls return *this so they chain. A contradictory
 * declaration, including one that CLI11 rejects by throwing, stops the program through defect(). A
 * sub-command is finished when it is attached: its groups are checked and, if it has sub-commands,
 * it gains a help sub-command and its sub-command count limits.
 */
#include "cli/parser/command.hpp"

#include "cli/parser/defect.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace vant::cli::parser {
namespace {

// CLI11 reports a faulty definition by throwing; here that is a defect of the program. The step's
// description is only formatted then.
template <class Step, class... Args>
void build(Step&& step, fmt::format_string<Args...> what, Args&&... args) {
    try {
        step();
    } catch (const CLI::Error& error) {
        // The step's exception text follows the formatted description, so the stop message names
        // both the argument and CLI11's reason.
        defect("{}: {}", fmt::format(what, std::forward<Args>(args)...), error.what());
    }
}

// CLI11's name list: "-m,--message", "--timeout", or empty for a positional.
std::string option_names(char short_option, const std::string& long_option) {
    std::string names;
    if (short_option != '\0') {
        // A short option alone gives "-m".
        names = {'-', short_option};
    }
    if (!long_option.empty()) {
        // The comma appears only when a short form came first: 'm' and "message" give
        // "-m,--message", "timeout" alone gives "--timeout", and neither gives an empty string.
        names += (names.empty() ? "--" : ",--") + long_option;
    }
    return names;
}

} // namespace

// CLI::App takes the description first and the name second. The description is left empty here and
// set later by about().
Command::Command(std::string name)
    : app_(std::make_shared<CLI::App>(std::string(), std::move(name))) {}

Command::Command(Command&&) noexcept = default;
Command& Command::operator=(Command&&) noexcept = default;
Command::~Command() = default;

Command& Command::about(std::string text) {
    app_->description(std::move(text));
    return *this;
}

Command& Command::version(std::string version) {
    // The line is the command's name, a space, then the given version string.
    version_line_ = name() + ' ' + version;
    build([&] { app_->set_version_flag("-V,--version", version_line_); }, "version flag");
    return *this;
}

Command& Command::help_when_empty() {
    help_when_empty_ = true;
    return *this;
}

Command& Command::require_subcommand() {
    requires_subcommand_ = true;
    return *this;
}

Command& Command::hidden() {
    // CLI11 leaves out of the help anything whose group is empty, but it can still be matched.
    app_->group("");
    return *this;
}

Command& Command::hidden_alias(std::string alias) {
    build([&] { app_->alias(alias); }, "alias '{}' of '{}'", alias, app_->get_name());
    return *this;
}

Command& Command::group(std::string id, std::vector<std::string> member_ids) {
    // Groups are only recorded here; their ids and members are checked in finish(), after all
    // arguments are attached.
    groups_.push_back({std::move(id), std::move(member_ids)});
    return *this;
}

Command& Command::argument(Argument argument) {
    const std::string& command_name = name();
    // Only ids are checked here. An option name given twice is left to CLI11, whose exception
    // reaches defect() through build().
    if (find_argument(argument.id_) != nullptr) {
        defect("argument '{}' of '{}' declared twice", argument.id_, command_name);
    }
    AttachedArgument attached;
    attached.id = argument.id_;
    attached.type = argument.type_;
    attached.long_option = argument.long_option_;
    attached.short_option = argument.short_option_;
    attached.required = argument.required_;
    attached.one_or_more = argument.one_or_more_;
    attached.trailing_values = argument.trailing_values_;
    const bool positional = attached.positional();
    // Once a positional takes the rest of the line, no later positional could ever receive a word.
    if (positional && has_list_positional_) {
        defect("positional '{}' of '{}' follows one that takes the rest of the line", attached.id,
               command_name);
    }
    // A flag has no value, so it cannot be positional, have a default or take several values.
    if (attached.flag() && (positional || argument.default_value_ || attached.one_or_more)) {
        defect("flag '{}' of '{}' must be an option without default or further values", attached.id,
               command_name);
    }
    if (attached.one_or_more && !positional) {
        defect("'{}' of '{}' takes one or more values, so it must be a positional", attached.id,
               command_name);
    }
    // Trailing values need a positional that takes one or more values, so both conditions must
    // hold.
    if (attached.trailing_values && !(positional && attached.one_or_more)) {
        defect("'{}' of '{}' takes trailing values, so it must be a positional of one or more values",
               attached.id, command_name);
    }

    // A positional shows its value name where an option shows its long form.
    std::string names = option_names(attached.short_option, attached.long_option);
    if (positional) {
        // A positional registers under its value name, or under its id where it has no value name,
        // instead of option names.
        names = argument.value_name_.empty() ? attached.id : argument.value_name_;
    }
    // Examples: a positional with value name FILE gives "FILE", an option with only 'm' gives
    // "-m", and 'm' with "message" gives "--message".
    attached.display_name = positional || attached.long_option.empty() ? names : "--" + attached.long_option;
    build(
        [&] {
            if (attached.flag()) {
                attached.option = app_->add_flag(names);
            } else {
                attached.option = app_->add_option(names);
                if (!positional) {
                    // A positional's registered name already shows the value name, so only options
                    // set the type name.
                    attached.option->type_name(argument.value_name_);
                }
            }
            attached.option->description(std::move(argument.help_));
            attached.option->required(attached.required);
            if (attached.one_or_more) {
                // Accepts at least one value and has no practical upper limit.
                attached.option->expected(1, CLI::detail::expected_max_vector_size);
            }
        },
        "argument '{}' of '{}'", attached.id, command_name);

    if (argument.default_value_) {
        attached.option->default_str(*argument.default_value_);
        // The default is converted once here, so a default that does not match its type stops the
        // program while the command is being built.
        auto converted = convert(attached.type, *argument.default_value_);
        if (!converted) {
            defect("default '{}' of '{}' is not {}", *argument.default_value_, attached.id,
                   converted.error());
        }
        attached.default_value = std::move(*converted);
    }

    if (!argument.conflicts_with_.empty()) {
        const AttachedArgument* other = find_argument(argument.conflicts_with_);
        // The search covers only arguments attached before this one, so the argument being
        // excluded must be declared first.
        if (other == nullptr) {
            defect("'{}' of '{}' conflicts with '{}', which is not attached", attached.id, command_name,
                   argument.conflicts_with_);
        }
        attached.option->excludes(other->option);
        // This is stored as an index rather than a pointer because the push_back below can
        // reallocate arguments_. For example, a conflict with the third attached argument stores
        // 2.
        attached.conflicting = static_cast<std::size_t>(other - arguments_.data());
    }

    // This flag stays set once set, so any later positional is rejected at the check above.
    has_list_positional_ = has_list_positional_ || (positional && attached.one_or_more);
    arguments_.push_back(std::move(attached));
    return *this;
}

Command& Command::subcommand(Command subcommand) {
    // The sub-command is finished before it is attached, so its groups are checked and its help
    // sub-command exists before it joins this tree.
    subcommand.finish();
    build([&] { app_->add_subcommand(subcommand.app_); }, "sub-command '{}' of '{}'", subcommand.name(),
          name());
    // The App is shared, so moving the Command into subcommands_ keeps the App that CLI11 holds
    // for it the same.
    subcommands_.push_back(std::move(subcommand));
    return *this;
}

Command& Command::wrap_help_at(std::size_t columns) {
    help_columns_ = columns;
    return *this;
}

const std::string& Command::name() const {
    return app_->get_name();
}

const Command::AttachedArgument* Command::find_argument(std::string_view id) const {
    // Returns the first argument with that id. Ids are unique because argument() rejects repeats.
    const auto found = std::ranges::find(arguments_, id, &AttachedArgument::id);
    return found == arguments_.end() ? nullptr : &*found;
}

const Command::AttachedArgument* Command::find_option(std::string_view long_name) const {
    const auto found = std::ranges::find_if(arguments_, [&](const AttachedArgument& argument) {
        return !argument.long_option.empty() && argument.long_option == long_name;
    });
    return found == arguments_.end() ? nullptr : &*found;
}

const Command::AttachedArgument* Command::find_option(char short_name) const {
    const auto found = std::ranges::find_if(arguments_, [&](const AttachedArgument& argument) {
        return argument.short_option != '\0' && argument.short_option == short_name;
    });
    return found == arguments_.end() ? nullptr : &*found;
}

const Command* Command::find_subcommand(std::string_view name) const {
    // A sub-command matches by its name or by any of its aliases. The help sub-command is tried
    // only after every declared one fails to match.
    for (const Command& subcommand : subcommands_) {
        if (subcommand.name() == name ||
            std::ranges::find(subcommand.app_->get_aliases(), name) != subcommand.app_->get_aliases().end()) {
            return &subcommand;
        }
    }
    if (help_subcommand_ != nullptr && help_subcommand_->name() == name) {
        return help_subcommand_.get();
    }
    return nullptr;
}

void Command::finish() {
    check_groups();
    // A command without sub-commands gets no help sub-command and no sub-command limits. It may
    // not require a sub-command it cannot have.
    if (subcommands_.empty()) {
        if (requires_subcommand_) {
            defect("'{}' requires a sub-command but has none", name());
        }
        return;
    }
    add_help_subcommand();
    // The usage shows whether a sub-command must follow.
    app_->require_subcommand(requires_subcommand_ ? 1 : 0, 1);
}

void Command::add_help_subcommand() {
    auto help = std::make_unique<Command>("help");
    help->about("Print this message or the help of the given subcommand(s)");
    // The help sub-command takes one or more SUBCOMMAND words, naming the path to the sub-command
    // whose help is wanted.
    help->argument(std::move(Argument("subcommand").value_name("SUBCOMMAND").one_or_more()));
    build([&] { app_->add_subcommand(help->app_); }, "help sub-command of '{}'", name());
    // The Command is owned here while its App is shared with CLI11 through add_subcommand.
    help_subcommand_ = std::move(help);
}

void Command::check_groups() const {
    for (const Group& group : groups_) {
        if (find_argument(group.id) != nullptr) {
            defect("group '{}' of '{}' has the id of an argument", group.id, name());
        }
        // The count covers every group, so the first of two groups with the same id triggers the
        // stop.
        if (std::ranges::count(groups_, group.id, &Group::id) > 1) {
            defect("group '{}' of '{}' declared twice", group.id, name());
        }
        for (const std::string& member : group.member_ids) {
            // Members must be ids of arguments this command has already attached. A group cannot
            // refer to arguments of another command.
            if (find_argument(member) == nullptr) {
                defect("group '{}' of '{}' names '{}', which is not attached", group.id, name(), member);
            }
        }
    }
}

} // namespace vant::cli::parser
