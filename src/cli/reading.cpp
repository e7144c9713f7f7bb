/*
 * Turns parser matches into the typed command sets declared elsewhere. read_set takes the matched
 * sub-command and finds the declaration of that name, and read_variant then fills that
 * declaration's variant field by field. Each field takes its value out of the matches, recursing
 * for a nested set, so the matches are used up as they are read. read_top_level returns a default
 * Cli when no known sub-command was matched.
 */
#include "cli/reading.hpp"

#include "cli/declarations/commands.hpp"
#include "cli/parser/faults.hpp"

namespace vant::cli {
namespace {

// Declared ahead because read_field calls it for nested sets, and it calls read_field through
// read_variant.
template <class Set>
Expected<Set, Error> read_set(parser::Matches& matches);

// Takes the field out of the matches; false when that fails, with the error in `failure`.
template <class Field, class Variant>
bool read_field(const Field& field, Variant& variant, parser::Matches& matches,
                std::optional<Error>& failure) {
    using T = typename Field::value_type;
    T& target = variant.*field.member;
    // A nested set reads from the same matches. read_set takes their sub-command, so the nested
    // field stands for the sub-command entered below this one.
    if constexpr (declarations::NestedSet<T>) {
        auto nested = read_set<T>(matches);
        if (!nested) {
            failure = std::move(nested).error();
            return false;
        }
        target = std::move(*nested);
    } else if constexpr (declarations::OptionalValue<T>) {
        target = matches.take_one<typename T::value_type>(field.id);
    } else if constexpr (declarations::ListValue<T>) {
        target = collect_values(matches, field.id);
    } else {
        auto value = matches.take_one<T>(field.id);
        // A plain field must hold a value. When it has none, it reads as a missing required
        // argument named by its id.
        if (!value) {
            failure = missing_argument_error(field.id);
            return false;
        }
        target = std::move(*value);
    }
    return true;
}

// The fields in declaration order; the first that fails ends reading.
template <class Set, class Declaration>
Expected<Set, Error> read_variant(const Declaration& declaration, parser::Matches& matches) {
    typename Declaration::variant_type variant{};
    std::optional<Error> failure;
    std::apply(
        [&](const auto&... field) {
            // The && fold short-circuits, so fields after the first failure are not read and keep
            // their default.
            static_cast<void>((read_field(field, variant, matches, failure) && ...));
        },
        declaration.fields);
    if (failure) {
        return Unexpected(std::move(*failure));
    }
    return Set{std::move(variant)};
}

template <class Set>
Expected<Set, Error> read_set(parser::Matches& matches) {
    auto subcommand = matches.take_subcommand();
    if (!subcommand) {
        return Unexpected(Error::make(ErrorKind::missing_subcommand, parser::faults::missing_subcommand()));
    }
    std::optional<Expected<Set, Error>> read;
    declarations::for_each_declaration<Set>([&](const auto& declaration) {
        // Checking !read keeps the first declaration of the name, and any later one with the same
        // name is skipped.
        if (!read && declaration.name == subcommand->name) {
            read.emplace(read_variant<Set>(declaration, subcommand->matches));
        }
    });
    if (!read) {
        return Unexpected(Error::make(ErrorKind::invalid_subcommand,
                                      parser::faults::unrecognized_subcommand(subcommand->name)));
    }
    return std::move(*read);
}

} // namespace

Expected<Cli, Error> read_top_level(parser::Matches& matches) {
    const auto name = matches.subcommand_name();
    if (!name || !is_known_subcommand(*name)) {
        return Cli{};
    }
    auto command = read_subcommand(matches);
    if (!command) {
        return Unexpected(std::move(command).error());
    }
    return Cli{std::move(*command)};
}

bool is_known_subcommand(std::string_view name) {
    bool known = false;
    declarations::for_each_declaration<Commands>(
        [&](const auto& declaration) { known = known || declaration.name == name; });
    return known;
}

Expected<Commands, Error> read_subcommand(parser::Matches& matches) {
    return read_set<Commands>(matches);
}

Expected<LiveCommands, Error> read_live_subcommand(parser::Matches& matches) {
    return read_set<LiveCommands>(matches);
}

Error missing_argument_error(std::string_view id) {
    const std::string names[] = {std::string(id)};
    return Error::make(ErrorKind::missing_required_argument, parser::faults::missing_required(names));
}

std::vector<std::string> collect_values(parser::Matches& matches, std::string_view id) {
    return matches.take_all<std::string>(id).value_or(std::vector<std::string>{});
}

} // namespace vant::cli
