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
        defect("{}: {}", fmt::format(what, std::forward<Args>(args)...), error.what());
    }
}

std::shared_ptr<CLI::App> make_app(std::string name) {
    auto app = std::make_shared<CLI::App>(std::string(), std::move(name));
    // CLI11 reads `/name` as an option on Windows only; the command line is the same everywhere.
    app->allow_windows_style_options(false);
    return app;
}

// CLI11's name list: "-m,--message", "--timeout", or empty for a positional.
std::string option_names(char short_option, const std::string& long_option) {
    std::string names;
    if (short_option != '\0') {
        names = {'-', short_option};
    }
    if (!long_option.empty()) {
        names += (names.empty() ? "--" : ",--") + long_option;
    }
    return names;
}

} // namespace

Command::Command(std::string name)
    : app_(make_app(std::move(name))) {}

Command::Command(Command&&) noexcept = default;
Command& Command::operator=(Command&&) noexcept = default;
Command::~Command() = default;

Command& Command::about(std::string text) {
    app_->description(std::move(text));
    return *this;
}

Command& Command::version(std::string version) {
    build([&] { app_->set_version_flag("-V,--version", app_->get_name() + ' ' + version); }, "version flag");
    return *this;
}

Command& Command::help_when_empty() {
    // CLI11 calls this with the number of words left for the command, before it matches them.
    app_->preparse_callback([](std::size_t remaining_words) {
        if (remaining_words == 0) {
            throw CLI::CallForHelp();
        }
    });
    return *this;
}

Command& Command::require_subcommand() {
    requires_subcommand_ = true;
    return *this;
}

Command& Command::hidden() {
    app_->group("");
    return *this;
}

Command& Command::hidden_alias(std::string alias) {
    build([&] { app_->alias(alias); }, "alias '{}' of '{}'", alias, app_->get_name());
    return *this;
}

Command& Command::group(std::string id, std::vector<std::string> member_ids) {
    groups_.push_back({std::move(id), std::move(member_ids)});
    return *this;
}

Command& Command::argument(Argument argument) {
    const auto& name = app_->get_name();
    if (find_argument(argument.id_) != nullptr) {
        defect("argument '{}' of '{}' declared twice", argument.id_, name);
    }
    std::string names = option_names(argument.short_option_, argument.long_option_);
    const bool positional = names.empty();
    if (positional && has_trailing_positional_) {
        defect("positional '{}' of '{}' follows one that takes the rest of the line", argument.id_, name);
    }
    if (argument.type_ == ValueType::flag &&
        (positional || argument.default_value_ || argument.one_or_more_)) {
        defect("flag '{}' of '{}' must be an option without default or further values", argument.id_, name);
    }
    if (argument.trailing_values_ && !(positional && argument.one_or_more_)) {
        defect("'{}' of '{}' takes trailing values, so it must be a positional of one or more values",
               argument.id_, name);
    }

    // A positional shows its value name where an option shows its long form.
    if (positional) {
        names = argument.value_name_.empty() ? argument.id_ : argument.value_name_;
    }
    CLI::Option* option = nullptr;
    build(
        [&] {
            if (argument.type_ == ValueType::flag) {
                option = app_->add_flag(names);
                // `--flag=false` would otherwise count as given.
                option->disable_flag_override();
            } else {
                option = app_->add_option(names);
                if (!positional) {
                    option->type_name(argument.value_name_);
                }
            }
            option->description(std::move(argument.help_));
            option->required(argument.required_);
        },
        "argument '{}' of '{}'", argument.id_, name);

    if (argument.one_or_more_) {
        // An unbounded count rather than CLI11's "extra arguments": with those, CLI11 would split
        // a word such as "[a,b]" into two values. Values arrive as they were typed.
        option->expected(CLI::detail::expected_max_vector_size, CLI::detail::expected_max_vector_size);
        option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }

    std::optional<Value> default_value;
    if (argument.default_value_) {
        option->default_str(*argument.default_value_);
        auto converted = convert(argument.type_, *argument.default_value_);
        if (!converted) {
            defect("default '{}' of '{}' is not {}", *argument.default_value_, argument.id_,
                   converted.error());
        }
        default_value = std::move(*converted);
    }

    if (!argument.conflicts_with_.empty()) {
        const AttachedArgument* other = find_argument(argument.conflicts_with_);
        if (other == nullptr) {
            defect("'{}' of '{}' conflicts with '{}', which is not attached", argument.id_, name,
                   argument.conflicts_with_);
        }
        option->excludes(other->option);
    }

    if (argument.trailing_values_) {
        // CLI11 runs a positional's validators just before it gives it a word; switching the
        // command to positionals-at-end then makes CLI11 read every later word as positional.
        CLI::App* command = app_.get();
        option->check(CLI::Validator(
            [command](std::string&) {
                command->positionals_at_end();
                return std::string();
            },
            std::string()));
        // Validation before assignment runs for every positional; only this one has a validator.
        app_->validate_positionals();
        has_trailing_positional_ = true;
    }

    arguments_.push_back({std::move(argument.id_), argument.type_, option, std::move(default_value)});
    return *this;
}

Command& Command::subcommand(Command subcommand) {
    subcommand.finish();
    build([&] { app_->add_subcommand(subcommand.app_); }, "sub-command '{}' of '{}'",
          subcommand.app_->get_name(), app_->get_name());
    subcommands_.push_back(std::move(subcommand));
    return *this;
}

const Command::AttachedArgument* Command::find_argument(std::string_view id) const {
    const auto found = std::ranges::find(arguments_, id, &AttachedArgument::id);
    return found == arguments_.end() ? nullptr : &*found;
}

void Command::finish() {
    check_groups();
    if (subcommands_.empty()) {
        if (requires_subcommand_) {
            defect("'{}' requires a sub-command but has none", app_->get_name());
        }
        return;
    }
    add_help_subcommand();
    // At most one sub-command per command: a second name is then an unexpected word.
    app_->require_subcommand(requires_subcommand_ ? 1 : 0, 1);
}

void Command::add_help_subcommand() {
    Command help("help");
    help.about("Print this message or the help of the given subcommand(s)");
    help.argument(std::move(Argument("subcommand").value_name("SUBCOMMAND").one_or_more()));
    help_topics_ = help.arguments_.front().option;
    help_subcommand_ = help.app_.get();
    build([&] { app_->add_subcommand(help.app_); }, "help sub-command of '{}'", app_->get_name());
}

void Command::check_groups() const {
    for (const Group& group : groups_) {
        if (find_argument(group.id) != nullptr) {
            defect("group '{}' of '{}' has the id of an argument", group.id, app_->get_name());
        }
        if (std::ranges::count(groups_, group.id, &Group::id) > 1) {
            defect("group '{}' of '{}' declared twice", group.id, app_->get_name());
        }
        for (const std::string& member : group.member_ids) {
            if (find_argument(member) == nullptr) {
                defect("group '{}' of '{}' names '{}', which is not attached", group.id, app_->get_name(),
                       member);
            }
        }
    }
}

} // namespace vant::cli::parser
