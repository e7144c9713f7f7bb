#include "cli/parser/command.hpp"
#include "cli/parser/defect.hpp"
#include "cli/parser/help_text.hpp"

#include <CLI/CLI.hpp>
#include <fmt/ranges.h>

#include <algorithm>
#include <iterator>

namespace vant::cli::parser {
namespace {

struct MatchedCommand {
    const CLI::App* app;
    std::string path;
};

// After CLI11 stopped, at a fault or a request, the deepest command it had entered.
MatchedCommand deepest_matched(const CLI::App& top) {
    MatchedCommand matched{&top, top.get_name()};
    for (auto entered = top.get_subcommands(); !entered.empty(); entered = matched.app->get_subcommands()) {
        matched.app = entered.front();
        matched.path += ' ' + matched.app->get_name();
    }
    return matched;
}

// CLI11 raises the same error type for a missing sub-command and a missing argument.
bool is_missing_subcommand(const CLI::Error& error) {
    return std::string_view(error.what()) == CLI::RequiredError::Subcommand(1).what();
}

// The words that no argument took, in the order typed (CLI11 2.1.2 keeps them last first).
std::vector<std::string> unexpected_words(const CLI::App& top) {
    for (const CLI::App* command = &top;;) {
        if (command->remaining_size() > 0) {
            return command->remaining();
        }
        const auto entered = command->get_subcommands();
        if (entered.empty()) {
            return {};
        }
        command = entered.front();
    }
}

std::string unexpected_words_message(const std::vector<std::string>& words) {
    return fmt::format("The following argument{} not expected: {}", words.size() > 1 ? "s were" : " was",
                       fmt::join(words, " "));
}

std::optional<ErrorKind> fault_kind(const CLI::Error& error) {
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        return ErrorKind::unknown_argument;
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
        return ErrorKind::invalid_value;
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        return is_missing_subcommand(error) ? ErrorKind::missing_subcommand
                                            : ErrorKind::missing_required_argument;
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        return ErrorKind::wrong_number_of_values;
    }
    if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
        return ErrorKind::argument_conflict;
    }
    return std::nullopt;
}

Error matching_error(const CLI::App& top, const CLI::Error& error) {
    const MatchedCommand matched = deepest_matched(top);
    if (dynamic_cast<const CLI::CallForHelp*>(&error) != nullptr) {
        return Error::request(ErrorKind::display_help, help_text(*matched.app, matched.path));
    }
    if (dynamic_cast<const CLI::CallForVersion*>(&error) != nullptr) {
        return Error::request(ErrorKind::display_version, error.what());
    }
    const auto kind = fault_kind(error);
    if (!kind) {
        defect("unexpected parser error {}: {}", error.get_name(), error.what());
    }
    // CLI11 checks what is missing before what is left over; a word no argument took is the fault
    // to name, since it is usually why something is missing ("vant live nope").
    if (const auto words = unexpected_words(top); !words.empty()) {
        return Error::with_usage(ErrorKind::unknown_argument, unexpected_words_message(words),
                                 usage_text(*matched.app, matched.path));
    }
    return Error::with_usage(*kind, error.what(), usage_text(*matched.app, matched.path));
}

const CLI::App* find_subcommand(const CLI::App& command, const std::string& name) {
    const auto named = command.get_subcommands([&](const CLI::App* subcommand) {
        return !subcommand->get_name().empty() && subcommand->check_name(name);
    });
    return named.empty() ? nullptr : named.front();
}

} // namespace

Expected<Matches, Error> Command::match(std::vector<std::string> argv) && {
    finish();
    // CLI11 takes the words last first, without the program's name.
    std::vector<std::string> words;
    if (!argv.empty()) {
        words.assign(std::make_move_iterator(argv.rbegin()), std::make_move_iterator(argv.rend() - 1));
    }
    try {
        app_->parse(std::move(words));
    } catch (const CLI::Error& error) {
        return Unexpected(matching_error(*app_, error));
    }
    return collect_matches(app_->get_name());
}

Error Command::render_error(const Error& error) && {
    finish();
    return Error::with_usage(error.kind(), error.message(), usage_text(*app_, app_->get_name()));
}

Expected<Matches, Error> Command::collect_matches(const std::string& path) const {
    Matches matches;
    for (const AttachedArgument& argument : arguments_) {
        if (auto failure = collect_argument(argument, matches, path)) {
            return Unexpected(std::move(*failure));
        }
    }
    const auto entered = app_->get_subcommands();
    if (entered.empty()) {
        return matches;
    }
    if (entered.front() == help_subcommand_) {
        return Unexpected(help_request(path));
    }
    const auto subcommand = std::ranges::find_if(
        subcommands_, [&](const Command& candidate) { return candidate.app_.get() == entered.front(); });
    if (subcommand == subcommands_.end()) {
        defect("'{}' entered a sub-command it does not have", path);
    }
    const std::string& name = subcommand->app_->get_name();
    auto submatches = subcommand->collect_matches(path + ' ' + name);
    if (!submatches) {
        return Unexpected(std::move(submatches).error());
    }
    matches.subcommand(name, std::move(*submatches));
    return matches;
}

std::optional<Error> Command::collect_argument(const AttachedArgument& argument, Matches& matches,
                                               const std::string& path) const {
    const auto& given = argument.option->results();
    matches.declare(argument.id, argument.type);
    if (argument.type == ValueType::flag) {
        matches.add(argument.id, !given.empty());
        return std::nullopt;
    }
    if (given.empty()) {
        if (argument.default_value) {
            matches.add(argument.id, *argument.default_value);
        }
        return std::nullopt;
    }
    for (const std::string& text : given) {
        auto value = convert(argument.type, text);
        if (!value) {
            return Error::with_usage(ErrorKind::invalid_value,
                                     fmt::format("invalid value '{}' for {}: expected {}", text,
                                                 argument.option->get_name(), value.error()),
                                     usage_text(*app_, path));
        }
        matches.add(argument.id, std::move(*value));
    }
    return std::nullopt;
}

Error Command::help_request(const std::string& path) const {
    const CLI::App* topic = app_.get();
    std::string topic_path = path;
    for (const std::string& name : help_topics_->results()) {
        const CLI::App* named = find_subcommand(*topic, name);
        if (named == nullptr) {
            return Error::with_usage(ErrorKind::invalid_subcommand,
                                     fmt::format("the subcommand '{}' wasn't recognized", name),
                                     usage_text(*topic, topic_path));
        }
        topic = named;
        topic_path += ' ' + topic->get_name();
    }
    return Error::request(ErrorKind::display_help, help_text(*topic, topic_path));
}

} // namespace vant::cli::parser
