// Matching: one walk over the words, left to right, at the deepest command entered so far.
//
// - `--` makes every later word a value; so does the first value of a list that takes trailing
//   values. Before that, a word that begins with a dash (other than `-` alone) is an option
//   wherever it stands, and one that names no option of the command is not expected.
// - An option's value is what follows its `=` (`--name=value`, `-n=value`, also empty) or what
//   follows a short name (`-nvalue`), else the next word, unless that word looks like an option.
//   A flag takes no value at all. Giving one argument twice, or two that conflict, is an error.
// - Other words name a sub-command where the command has them, else fill the positionals in order;
//   a list takes every later value.
// - The first fault ends the walk, except that words nothing takes are gathered and named
//   together; they are the fault then, since they are usually why something else went wrong.

#include "cli/parser/command.hpp"
#include "cli/parser/help_text.hpp"
#include "cli/parser/terminal.hpp"

#include <fmt/ranges.h>

namespace vant::cli::parser {
namespace {

bool is_dash_word(std::string_view word) {
    return word.size() > 1 && word.front() == '-';
}

} // namespace

class Command::Walk {
  public:
    Walk(const Command& top, std::vector<std::string> argv)
        : top_(top) {
        if (!argv.empty()) {
            words_.assign(std::make_move_iterator(argv.begin() + 1), std::make_move_iterator(argv.end()));
        }
    }

    Expected<Matches, Error> run() && {
        if (auto stop = enter(top_)) {
            return Unexpected(std::move(*stop));
        }
        while (next_ < words_.size()) {
            if (auto stop = step()) {
                return Unexpected(std::move(*stop));
            }
        }
        return finish();
    }

  private:
    struct Level {
        const Command* command;
        std::string path;
        Matches matches;
        std::vector<bool> given;
        std::size_t positionals_filled = 0;
    };

    // What an option word names at the current command.
    struct NamedOption {
        enum class Kind { argument, help, version };
        Kind kind;
        const AttachedArgument* argument = nullptr;

        bool takes_value() const { return kind == Kind::argument && !argument->flag(); }
        std::string_view name() const {
            switch (kind) {
            case Kind::help:
                return "--help";
            case Kind::version:
                return "--version";
            case Kind::argument:
                break;
            }
            return argument->display_name;
        }
    };

    Level& current() { return levels_.back(); }

    std::optional<Error> step() {
        std::string word = std::move(words_[next_++]);
        if (values_only_) {
            return take_value(std::move(word));
        }
        if (word == "--") {
            values_only_ = true;
            return std::nullopt;
        }
        if (word.starts_with("--")) {
            return take_long_option(word);
        }
        if (is_dash_word(word)) {
            return take_short_options(word);
        }
        if (const Command* subcommand = current().command->find_subcommand(word)) {
            return enter(*subcommand);
        }
        return take_value(std::move(word));
    }

    std::optional<Error> enter(const Command& command) {
        Level level{
            &command, levels_.empty() ? command.name() : current().path + ' ' + command.name(), {}, {}};
        for (const AttachedArgument& argument : command.arguments_) {
            level.matches.declare(argument.id, argument.type);
        }
        level.given.assign(command.arguments_.size(), false);
        levels_.push_back(std::move(level));
        if (command.help_when_empty_ && next_ == words_.size()) {
            return stop(help(*current().command, current().path));
        }
        return std::nullopt;
    }

    std::optional<Error> take_long_option(const std::string& word) {
        const auto equals = word.find('=');
        const std::string_view name = std::string_view(word).substr(2, equals - 2);
        std::optional<std::string> attached;
        if (equals != std::string::npos) {
            attached = word.substr(equals + 1);
        }
        const Command& command = *current().command;
        std::optional<NamedOption> option;
        if (name == "help") {
            option = NamedOption{NamedOption::Kind::help};
        } else if (name == "version" && !command.version_line_.empty()) {
            option = NamedOption{NamedOption::Kind::version};
        } else if (const AttachedArgument* argument = command.find_option(name)) {
            option = NamedOption{NamedOption::Kind::argument, argument};
        }
        if (!option) {
            return not_expected(word);
        }
        return take(*option, std::move(attached));
    }

    // A cluster of short names: flags may be followed by further names, a name that takes a value
    // takes the rest of the word, if any.
    std::optional<Error> take_short_options(const std::string& word) {
        const Command& command = *current().command;
        for (std::size_t at = 1; at < word.size(); ++at) {
            std::optional<NamedOption> option;
            if (word[at] == 'h') {
                option = NamedOption{NamedOption::Kind::help};
            } else if (word[at] == 'V' && !command.version_line_.empty()) {
                option = NamedOption{NamedOption::Kind::version};
            } else if (const AttachedArgument* argument = command.find_option(word[at])) {
                option = NamedOption{NamedOption::Kind::argument, argument};
            }
            if (!option) {
                return not_expected(word);
            }
            std::string_view rest = std::string_view(word).substr(at + 1);
            if (option->takes_value() || rest.starts_with('=')) {
                if (rest.starts_with('=')) {
                    rest.remove_prefix(1);
                } else if (rest.empty()) {
                    return take(*option, std::nullopt);
                }
                return take(*option, std::string(rest));
            }
            if (auto stop = take(*option, std::nullopt)) {
                return stop;
            }
        }
        return std::nullopt;
    }

    std::optional<Error> take(const NamedOption& option, std::optional<std::string> attached) {
        if (!option.takes_value()) {
            if (attached) {
                return fault(ErrorKind::wrong_number_of_values,
                             fmt::format("unexpected value '{}' for {}: a flag takes no value", *attached,
                                         option.name()));
            }
            switch (option.kind) {
            case NamedOption::Kind::help:
                return stop(help(*current().command, current().path));
            case NamedOption::Kind::version:
                return stop(Error::request(ErrorKind::display_version, current().command->version_line_));
            case NamedOption::Kind::argument:
                break;
            }
            return give(*option.argument, Value(true));
        }
        if (!attached) {
            if (next_ == words_.size() || is_dash_word(words_[next_])) {
                return fault(ErrorKind::wrong_number_of_values,
                             fmt::format("a value is required for {} but none was supplied", option.name()));
            }
            attached = std::move(words_[next_++]);
        }
        return give_text(*option.argument, std::move(*attached));
    }

    std::optional<Error> take_value(std::string word) {
        Level& level = current();
        const AttachedArgument* positional = open_positional(level);
        if (positional == nullptr) {
            if (!values_only_ && level.command->has_subcommands()) {
                return fault(ErrorKind::invalid_subcommand,
                             fmt::format("the subcommand '{}' wasn't recognized", word));
            }
            return not_expected(word);
        }
        if (auto stop = give_text(*positional, std::move(word))) {
            return stop;
        }
        if (!positional->one_or_more) {
            ++level.positionals_filled;
        } else if (positional->trailing_values) {
            values_only_ = true;
        }
        return std::nullopt;
    }

    // The positional that the next value fills: a list keeps filling once it has begun.
    static const AttachedArgument* open_positional(const Level& level) {
        std::size_t position = 0;
        for (const AttachedArgument& argument : level.command->arguments_) {
            if (argument.positional() && position++ == level.positionals_filled) {
                return &argument;
            }
        }
        return nullptr;
    }

    std::optional<Error> give_text(const AttachedArgument& argument, std::string text) {
        auto value = convert(argument.type, text);
        if (!value) {
            return fault(ErrorKind::invalid_value, fmt::format("invalid value '{}' for {}: expected {}", text,
                                                               argument.display_name, value.error()));
        }
        return give(argument, std::move(*value));
    }

    // Any argument but a list is given once, and never beside one it conflicts with.
    std::optional<Error> give(const AttachedArgument& argument, Value value) {
        Level& level = current();
        const auto& arguments = level.command->arguments_;
        const auto index = static_cast<std::size_t>(&argument - arguments.data());
        if (level.given[index] && !argument.one_or_more) {
            return fault(ErrorKind::argument_conflict,
                         fmt::format("the argument {} cannot be used multiple times", argument.display_name));
        }
        for (std::size_t other = 0; other < arguments.size(); ++other) {
            if (level.given[other] &&
                (argument.conflicting == other || arguments[other].conflicting == index)) {
                return fault(ErrorKind::argument_conflict,
                             fmt::format("the argument {} cannot be used with {}", argument.display_name,
                                         arguments[other].display_name));
            }
        }
        level.matches.add(argument.id, std::move(value));
        level.given[index] = true;
        return std::nullopt;
    }

    std::optional<Error> not_expected(std::string word) {
        if (not_expected_.empty()) {
            not_expected_level_ = levels_.size() - 1;
        }
        not_expected_.push_back(std::move(word));
        return std::nullopt;
    }

    // What ends the walk: words nothing took come before any other fault or request.
    Error stop(Error error) const { return not_expected_.empty() ? std::move(error) : not_expected_error(); }

    Error not_expected_error() const {
        const Level& level = levels_[not_expected_level_];
        return level.command->usage_error(ErrorKind::unknown_argument,
                                          fmt::format("the following argument{} not expected: {}",
                                                      not_expected_.size() > 1 ? "s were" : " was",
                                                      fmt::join(not_expected_, " ")),
                                          level.path);
    }

    Error fault(ErrorKind kind, std::string message) {
        return stop(current().command->usage_error(kind, std::move(message), current().path));
    }

    Error help(const Command& command, const std::string& path) const {
        return Error::request(ErrorKind::display_help, help_text(*command.app_, path, help_columns()));
    }

    std::size_t help_columns() const { return top_.help_columns_ ? *top_.help_columns_ : help_width(); }

    Expected<Matches, Error> finish() {
        if (!not_expected_.empty()) {
            return Unexpected(not_expected_error());
        }
        if (levels_.size() > 1) {
            const Level& parent = levels_[levels_.size() - 2];
            if (current().command == parent.command->help_subcommand_.get()) {
                return Unexpected(help_topic(parent));
            }
        }
        for (const Level& level : levels_) {
            std::vector<std::string_view> missing;
            for (std::size_t index = 0; index < level.given.size(); ++index) {
                if (level.command->arguments_[index].required && !level.given[index]) {
                    missing.push_back(level.command->arguments_[index].display_name);
                }
            }
            if (!missing.empty()) {
                return Unexpected(level.command->usage_error(
                    ErrorKind::missing_required_argument,
                    fmt::format("the following required argument{} not provided: {}",
                                missing.size() > 1 ? "s were" : " was", fmt::join(missing, " ")),
                    level.path));
            }
        }
        if (current().command->requires_subcommand_) {
            return Unexpected(
                fault(ErrorKind::missing_subcommand, "a subcommand is required but one was not provided"));
        }
        return collect();
    }

    // `help <name>...` below `parent`: the help of the sub-command those names lead to.
    Error help_topic(const Level& parent) {
        const Command* topic = parent.command;
        std::string path = parent.path;
        for (const std::string& name :
             current().matches.take_all<std::string>("subcommand").value_or(std::vector<std::string>{})) {
            const Command* named = topic->find_subcommand(name);
            if (named == nullptr) {
                return topic->usage_error(ErrorKind::invalid_subcommand,
                                          fmt::format("the subcommand '{}' wasn't recognized", name), path);
            }
            topic = named;
            path += ' ' + topic->name();
        }
        return help(*topic, path);
    }

    // Flags not given are false, defaults stand in for values not given, and each level holds the
    // matches of the sub-command entered below it.
    Matches collect() {
        for (Level& level : levels_) {
            for (std::size_t index = 0; index < level.given.size(); ++index) {
                const AttachedArgument& argument = level.command->arguments_[index];
                if (level.given[index]) {
                    continue;
                }
                if (argument.flag()) {
                    level.matches.add(argument.id, false);
                } else if (argument.default_value) {
                    level.matches.add(argument.id, *argument.default_value);
                }
            }
        }
        Matches matches = std::move(levels_.back().matches);
        for (auto level = levels_.size() - 1; level > 0; --level) {
            Matches parent = std::move(levels_[level - 1].matches);
            parent.subcommand(levels_[level].command->name(), std::move(matches));
            matches = std::move(parent);
        }
        return matches;
    }

    const Command& top_;
    std::vector<std::string> words_;
    std::size_t next_ = 0;
    std::vector<Level> levels_;
    bool values_only_ = false;
    std::vector<std::string> not_expected_;
    std::size_t not_expected_level_ = 0;
};

Expected<Matches, Error> Command::match(std::vector<std::string> argv) && {
    finish();
    return Walk(*this, std::move(argv)).run();
}

Error Command::render_error(const Error& error) && {
    finish();
    return usage_error(error.kind(), error.message(), name());
}

Error Command::usage_error(ErrorKind kind, std::string message, const std::string& path) const {
    return Error::with_usage(kind, std::move(message), usage_text(*app_, path));
}

} // namespace vant::cli::parser
