#pragma once

// The tool's command-line definition: the declarations of every sub-command made into the parser's
// constant tree by the compiler, once, so that a start of the tool builds nothing. A field becomes
// an argument by the rules of its kind; the names it shows are its id spelled as value name and
// long option.

#include "cli/declarations/commands.hpp"
#include "cli/parser/command.hpp"
#include "cli/parser/definition_check.hpp"

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace vant::cli {

// The top-level command `vant` with everything below it.
constexpr parser::Command build_cli_definition();
constexpr parser::Command define_top_level(parser::Command vant);
// Adds the sub-commands of `Commands`, in declaration order.
constexpr parser::Command define_subcommands(parser::Command vant);
// Adds the sub-commands of `LiveCommands`, in declaration order, and nothing else.
constexpr parser::Command define_live_subcommands(parser::Command live);

namespace definition_detail {

using declarations::Form;
using declarations::SubcommandSet;

template <class Set, std::size_t D>
constexpr const auto& declaration_at = std::get<D>(SubcommandSet<Set>::declarations);

template <class Set, std::size_t D>
using Fields = std::remove_cvref_t<decltype(declaration_at<Set, D>.fields)>;

template <class Set, std::size_t D, std::size_t F>
using FieldAt = std::tuple_element_t<F, Fields<Set, D>>;

template <class Set, std::size_t D>
constexpr std::size_t field_count = std::tuple_size_v<Fields<Set, D>>;

template <class Field>
constexpr bool is_argument = Field::field_form != Form::nested;

// A field's id spelled another way, held for as long as the program runs.
template <class Set, std::size_t D, std::size_t F, char (*spell)(char)>
inline constexpr auto spelled_id = [] {
    constexpr std::string_view id = std::get<F>(declaration_at<Set, D>.fields).id;
    std::array<char, id.size()> spelled{};
    for (std::size_t at = 0; at < id.size(); ++at) {
        spelled[at] = spell(id[at]);
    }
    return spelled;
}();

template <class Set, std::size_t D, std::size_t F, char (*spell)(char)>
constexpr std::string_view spelled() {
    return {spelled_id<Set, D, F, spell>.data(), spelled_id<Set, D, F, spell>.size()};
}

template <class T>
constexpr parser::ValueType value_type_of_field() {
    if constexpr (declarations::OptionalValue<T> || declarations::ListValue<T>) {
        return parser::value_type_of<typename T::value_type>();
    } else {
        return parser::value_type_of<T>();
    }
}

template <class Set, std::size_t D, std::size_t F>
constexpr parser::Argument argument() {
    const auto& field = std::get<F>(declaration_at<Set, D>.fields);
    using Field = FieldAt<Set, D, F>;
    using T = typename Field::value_type;
    parser::Argument argument{
        .id = field.id,
        .value_name = spelled<Set, D, F, declarations::upper_case>(),
        .type = value_type_of_field<T>(),
        .short_option = field.short_name,
        .required = declarations::SingleValue<T> && !field.default_text,
        .one_or_more = declarations::ListValue<T>,
        .trailing_values = field.trailing_values,
        .default_value = field.default_text,
        .conflicts_with = field.conflict,
        .help = field.help_text,
    };
    if constexpr (Field::field_form == Form::option) {
        argument.long_option = spelled<Set, D, F, declarations::hyphen_for_underscore>();
    }
    return argument;
}

template <class Set, std::size_t D, std::size_t... F>
constexpr auto make_arguments(std::index_sequence<F...>) {
    std::array<parser::Argument, (std::size_t{is_argument<FieldAt<Set, D, F>>} + ... + 0)> arguments{};
    std::size_t at = 0;
    const auto add = [&]<std::size_t field>(std::integral_constant<std::size_t, field>) {
        if constexpr (is_argument<FieldAt<Set, D, field>>) {
            arguments[at++] = argument<Set, D, field>();
        }
    };
    (add(std::integral_constant<std::size_t, F>{}), ...);
    return arguments;
}

// The arguments of a sub-command: one per field, in declaration order, but the nested set.
template <class Set, std::size_t D>
inline constexpr auto arguments_of = make_arguments<Set, D>(std::make_index_sequence<field_count<Set, D>>{});

template <class Set, std::size_t D, std::size_t... F>
constexpr bool has_nested_set(std::index_sequence<F...>) {
    return (!is_argument<FieldAt<Set, D, F>> || ...);
}

template <class Set, std::size_t D>
constexpr parser::Command subcommand() {
    const auto& declaration = declaration_at<Set, D>;
    parser::Command command{.name = declaration.name};
    if constexpr (field_count<Set, D> != 0) {
        command.group = declaration.variant_name;
        command.arguments = arguments_of<Set, D>;
    }
    if constexpr (has_nested_set<Set, D>(std::make_index_sequence<field_count<Set, D>>{})) {
        command = define_live_subcommands(command);
        command.requires_subcommand = true;
        command.help_when_empty = true;
    }
    command.about = declaration.about_text;
    command.hidden = declaration.is_hidden;
    command.hidden_alias = declaration.alias;
    return command;
}

template <class Set, std::size_t... D>
constexpr auto make_subcommands(std::index_sequence<D...>) {
    return std::array<parser::Command, sizeof...(D)>{subcommand<Set, D>()...};
}

template <class Set>
inline constexpr auto subcommands_of =
    make_subcommands<Set>(std::make_index_sequence<std::variant_size_v<typename Set::Variant>>{});

} // namespace definition_detail

// `live` is the one sub-command with a set of its own below it. Defined first: the sub-commands
// of `Commands` hold `live` complete.
constexpr parser::Command define_live_subcommands(parser::Command live) {
    live.subcommands = definition_detail::subcommands_of<LiveCommands>;
    return live;
}

constexpr parser::Command define_subcommands(parser::Command vant) {
    vant.subcommands = definition_detail::subcommands_of<Commands>;
    return vant;
}

constexpr parser::Command define_top_level(parser::Command vant) {
    vant.group = "Cli";
    vant = define_subcommands(vant);
    vant.about = "Varuzov vant messaging for Claude Code";
    vant.version = "1.11.19";
    vant.help_when_empty = true;
    return vant;
}

constexpr parser::Command build_cli_definition() {
    return define_top_level(parser::Command{.name = "vant"});
}

inline constexpr parser::Command cli_definition = build_cli_definition();

// A contradiction in the declarations fails the build; `parser::find_defect` describes it.
static_assert(!parser::find_defect(cli_definition), "the command-line definition contradicts itself");

} // namespace vant::cli
