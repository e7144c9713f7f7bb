// Matching: one walk over the words, left to right, at the deepest command entered so far.
//
// - `--` makes every later word a value; so does the first value of a list that takes trailing
//   values. Before that, a word that begins with a dash (other than `-` alone) is an option
//   wherever it stands, and one that names no option of the command is not expected.
// - An option's value is what follows its `=` (`--name=value`, `-n=value`, also empty) or what
//   follows a short name (`-nvalue`), else the next word, unless that word looks like an option.
//   A flag takes no value at all.
// - Other words name a sub-command where the command has them, else fill the positionals in order;
//   a list takes every later value.
// - A word that cannot be read (a value that does not convert, is missing, or is given to a flag;
//   a name that is no sub-command) ends the walk with its fault, as a help or version request ends
//   it with its answer. Words that nothing takes are gathered instead and named together; once
//   there are any, they are the fault, since they are usually why something else went wrong.
// - What only the whole line shows is checked when all words are read: an argument given twice
//   (any but a list), two that conflict, then a required argument or sub-command that is missing.
//   So a help request wins over these wherever it stands, and an unexpected word is named before
//   them wherever it stands.

#include "cli/parser/matching.hpp"

#include "cli/parser/faults.hpp"
#include "cli/parser/help_text.hpp"

#include <fmt/format.h>

#include <optional>

namespace vant::cli::parser {
namespace {

bool is_dash_word(std::string_view word) {
    return word.size() > 1 && word.front() == '-';
}

class Walk {
  public:
    Walk(const Command& top, std::vector<std::string> argv, std::size_t help_columns)
        : top_(top)
        , help_columns_(help_columns) {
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
        return end_of_line();
    }

  private:
    struct Level {
        const Command* command;
        Matches matches;
        // How often each argument of the command was given.
        std::vector<unsigned> given;
        std::size_t positionals_filled = 0;
    };

    // What an option word names at the current command.
    struct NamedOption {
        enum class Kind { argument, help, version };
        Kind kind;
        const Argument* argument = nullptr;

        bool takes_value() const { return kind == Kind::argument && !argument->flag(); }
        std::string name() const {
            switch (kind) {
            case Kind::help:
                return fmt::format("--{}", help_option);
            case Kind::version:
                return fmt::format("--{}", version_option);
            case Kind::argument:
                break;
            }
            return display_name(*argument);
        }
    };

    Level& current() { return levels_.back(); }
    const Command& command() const { return *levels_.back().command; }

    // The names of the commands entered, down to the one at `depth`: "vant live start".
    std::string path(std::size_t depth) const {
        std::string path(levels_.front().command->name);
        for (std::size_t level = 1; level <= depth; ++level) {
            path += ' ';
            path += levels_[level].command->name;
        }
        return path;
    }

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
            return take_long_option(std::move(word));
        }
        if (is_dash_word(word)) {
            return take_short_options(std::move(word));
        }
        if (const Command* subcommand = find_subcommand(command(), word)) {
            return enter(*subcommand);
        }
        return take_value(std::move(word));
    }

    std::optional<Error> enter(const Command& entered) {
        Level level{&entered, {}, std::vector<unsigned>(entered.arguments.size(), 0)};
        for (const Argument& argument : entered.arguments) {
            level.matches.declare(std::string(argument.id), argument.type);
        }
        levels_.push_back(std::move(level));
        if (entered.help_when_empty && next_ == words_.size()) {
            return stop(help(entered, levels_.size() - 1));
        }
        return std::nullopt;
    }

    std::optional<Error> take_long_option(std::string word) {
        const auto equals = word.find('=');
        const std::string_view name = std::string_view(word).substr(2, equals - 2);
        std::optional<std::string> attached;
        if (equals != std::string::npos) {
            attached = word.substr(equals + 1);
        }
        std::optional<NamedOption> option;
        if (name == help_option) {
            option = NamedOption{NamedOption::Kind::help};
        } else if (name == version_option && command().has_version()) {
            option = NamedOption{NamedOption::Kind::version};
        } else if (const Argument* argument = find_long_option(command(), name)) {
            option = NamedOption{NamedOption::Kind::argument, argument};
        }
        if (!option) {
            return not_expected(std::move(word));
        }
        return take(*option, std::move(attached));
    }

    // A cluster of short names: flags may be followed by further names, a name that takes a value
    // takes the rest of the word, if any.
    std::optional<Error> take_short_options(std::string word) {
        for (std::size_t at = 1; at < word.size(); ++at) {
            std::optional<NamedOption> option;
            if (word[at] == help_short_option) {
                option = NamedOption{NamedOption::Kind::help};
            } else if (word[at] == version_short_option && command().has_version()) {
                option = NamedOption{NamedOption::Kind::version};
            } else if (const Argument* argument = find_short_option(command(), word[at])) {
                option = NamedOption{NamedOption::Kind::argument, argument};
            }
            if (!option) {
                return not_expected(std::move(word));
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
                             faults::value_for_flag(*attached, option.name()));
            }
            switch (option.kind) {
            case NamedOption::Kind::help:
                return stop(help(command(), levels_.size() - 1));
            case NamedOption::Kind::version:
                return stop(Error::request(ErrorKind::display_version,
                                           fmt::format("{} {}", command().name, command().version)));
            case NamedOption::Kind::argument:
                break;
            }
            give(*option.argument, Value(true));
            return std::nullopt;
        }
        if (!attached) {
            if (next_ == words_.size() || is_dash_word(words_[next_])) {
                return fault(ErrorKind::wrong_number_of_values, faults::value_missing(option.name()));
            }
            attached = std::move(words_[next_++]);
        }
        return give_text(*option.argument, std::move(*attached));
    }

    std::optional<Error> take_value(std::string word) {
        Level& level = current();
        const Argument* positional = open_positional(level);
        if (positional == nullptr) {
            if (!values_only_ && level.command->has_subcommands()) {
                return fault(ErrorKind::invalid_subcommand, faults::unrecognized_subcommand(word));
            }
            return not_expected(std::move(word));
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
    static const Argument* open_positional(const Level& level) {
        std::size_t position = 0;
        for (const Argument& argument : level.command->arguments) {
            if (argument.positional() && position++ == level.positionals_filled) {
                return &argument;
            }
        }
        return nullptr;
    }

    std::optional<Error> give_text(const Argument& argument, std::string text) {
        auto value = convert(argument.type, text);
        if (!value) {
            return fault(ErrorKind::invalid_value,
                         faults::invalid_value(text, display_name(argument), value.error()));
        }
        give(argument, std::move(*value));
        return std::nullopt;
    }

    // Any argument but a list is given once, and never beside one it conflicts with; the first
    // word that breaks this is remembered for the end of the line.
    void give(const Argument& argument, Value value) {
        Level& level = current();
        const auto arguments = level.command->arguments;
        const auto index = static_cast<std::size_t>(&argument - arguments.data());
        if (level.given[index] > 0 && !argument.one_or_more) {
            line_fault(ErrorKind::argument_conflict, faults::given_twice(display_name(argument)));
        }
        for (std::size_t other = 0; other < arguments.size(); ++other) {
            const bool conflicting = arguments[other].id == argument.conflicts_with ||
                                     arguments[other].conflicts_with == argument.id;
            if (level.given[other] > 0 && other != index && conflicting) {
                line_fault(ErrorKind::argument_conflict,
                           faults::conflict(display_name(argument), display_name(arguments[other])));
            }
        }
        level.matches.add(std::string(argument.id), std::move(value));
        ++level.given[index];
    }

    void line_fault(ErrorKind kind, std::string message) {
        if (!line_fault_) {
            line_fault_ = usage_error(kind, std::move(message), levels_.size() - 1);
        }
    }

    std::optional<Error> not_expected(std::string word) {
        if (not_expected_.empty()) {
            not_expected_depth_ = levels_.size() - 1;
        }
        not_expected_.push_back(std::move(word));
        return std::nullopt;
    }

    // What ends the walk: words nothing took come before any other fault or request.
    Error stop(Error error) const { return not_expected_.empty() ? std::move(error) : not_expected_error(); }

    Error not_expected_error() const {
        return usage_error(ErrorKind::unknown_argument, faults::not_expected(not_expected_),
                           not_expected_depth_);
    }

    Error fault(ErrorKind kind, std::string message) const {
        return stop(usage_error(kind, std::move(message), levels_.size() - 1));
    }

    Error usage_error(ErrorKind kind, std::string message, std::size_t depth) const {
        return Error::with_usage(kind, std::move(message), usage_text(*levels_[depth].command, path(depth)));
    }

    Error help(const Command& topic, std::size_t depth) const { return help(topic, path(depth)); }

    Error help(const Command& topic, std::string_view topic_path) const {
        return Error::request(ErrorKind::display_help, help_text(topic, topic_path, help_columns_));
    }

    Expected<Matches, Error> end_of_line() {
        if (!not_expected_.empty()) {
            return Unexpected(not_expected_error());
        }
        if (&command() == &help_subcommand) {
            return Unexpected(help_topic());
        }
        if (line_fault_) {
            return Unexpected(std::move(*line_fault_));
        }
        for (std::size_t depth = 0; depth < levels_.size(); ++depth) {
            const Level& level = levels_[depth];
            std::vector<std::string> missing;
            for (std::size_t index = 0; index < level.given.size(); ++index) {
                if (level.command->arguments[index].required && level.given[index] == 0) {
                    missing.push_back(display_name(level.command->arguments[index]));
                }
            }
            if (!missing.empty()) {
                return Unexpected(usage_error(ErrorKind::missing_required_argument,
                                              faults::missing_required(missing), depth));
            }
        }
        if (command().requires_subcommand) {
            return Unexpected(fault(ErrorKind::missing_subcommand, faults::missing_subcommand()));
        }
        return collect();
    }

    // `help <name>...`: the help of the sub-command that those names lead to from the command the
    // `help` sub-command belongs to.
    Error help_topic() {
        const std::size_t parent_depth = levels_.size() - 2;
        const Command* topic = levels_[parent_depth].command;
        std::string topic_path = path(parent_depth);
        for (const std::string& name :
             current().matches.take_all<std::string>("subcommand").value_or(std::vector<std::string>{})) {
            const Command* named = find_subcommand(*topic, name);
            if (named == nullptr) {
                return Error::with_usage(ErrorKind::invalid_subcommand, faults::unrecognized_subcommand(name),
                                         usage_text(*topic, topic_path));
            }
            topic = named;
            topic_path += ' ';
            topic_path += topic->name;
        }
        return help(*topic, topic_path);
    }

    // Flags not given are false, defaults stand in for values not given, and each level holds the
    // matches of the sub-command entered below it.
    Matches collect() {
        for (Level& level : levels_) {
            for (std::size_t index = 0; index < level.given.size(); ++index) {
                const Argument& argument = level.command->arguments[index];
                if (level.given[index] > 0) {
                    continue;
                }
                if (argument.flag()) {
                    level.matches.add(std::string(argument.id), false);
                } else if (argument.default_value) {
                    level.matches.add(std::string(argument.id), default_of(argument));
                }
            }
        }
        Matches matches = std::move(levels_.back().matches);
        for (auto level = levels_.size() - 1; level > 0; --level) {
            Matches parent = std::move(levels_[level - 1].matches);
            parent.subcommand(std::string(levels_[level].command->name), std::move(matches));
            matches = std::move(parent);
        }
        return matches;
    }

    // The definition check has made sure that a default reads as a value of its type.
    static Value default_of(const Argument& argument) {
        return *convert(argument.type, std::string(*argument.default_value));
    }

    const Command& top_;
    std::size_t help_columns_;
    std::vector<std::string> words_;
    std::size_t next_ = 0;
    std::vector<Level> levels_;
    bool values_only_ = false;
    std::vector<std::string> not_expected_;
    std::size_t not_expected_depth_ = 0;
    std::optional<Error> line_fault_;
};

} // namespace

Expected<Matches, Error> match(const Command& top, std::vector<std::string> argv, std::size_t help_columns) {
    return Walk(top, std::move(argv), help_columns).run();
}

Error render_error(const Command& top, const Error& error) {
    return Error::with_usage(error.kind(), error.message(), usage_text(top, top.name));
}

} // namespace vant::cli::parser
