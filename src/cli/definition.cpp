/*
 * Builds the vant command tree at run time from the declaration sets. add_subcommands visits each
 * declaration of a set in order, and define_subcommand makes its Command with an argument group,
 * about text, hidden flag and alias. define_field turns each field into an Argument, or, for a
 * nested field, recurses into that field's own set. build_cli_definition starts from an empty vant
 * command and goes through define_top_level and define_subcommands.
 */
#include "cli/definition.hpp"

#include "cli/declarations/commands.hpp"

namespace vant::cli {
namespace {

using declarations::Form;

// Optional and list members report the value type of their element, so the parser checks each word
// against the element type.
template <class T>
constexpr parser::ValueType value_type_of_field() {
    if constexpr (declarations::OptionalValue<T> || declarations::ListValue<T>) {
        return parser::value_type_of<typename T::value_type>();
    } else {
        return parser::value_type_of<T>();
    }
}

template <class Set>
parser::Command add_subcommands(parser::Command parent);

template <class Field>
void define_field(parser::Command& command, const Field& field) {
    using T = typename Field::value_type;
    // A nested field adds no argument; its type is itself a set whose sub-commands become this
    // command's children, and one of them must then be named.
    if constexpr (Field::field_form == Form::nested) {
        command = add_subcommands<T>(std::move(command));
        command.require_subcommand().help_when_empty();
    } else {
        parser::Argument argument{std::string(field.id)};
        argument.value_name(declarations::value_name_of(field.id));
        if constexpr (declarations::SingleValue<T>) {
            // Required only when there is no default text: the mode of setup, which defaults to
            // "listen", is optional, while its id is required.
            argument.required(!field.default_text);
        } else if constexpr (declarations::Flag<T>) {
            argument.required(false);
        } else if constexpr (declarations::ListValue<T>) {
            argument.one_or_more();
        }
        argument.value_type(value_type_of_field<T>());
        if (!field.help_text.empty()) {
            argument.help(std::string(field.help_text));
        }
        if constexpr (Field::field_form == Form::option) {
            argument.long_option(declarations::long_option_of(field.id));
        }
        if (field.short_name != '\0') {
            argument.short_option(field.short_name);
        }
        if (field.default_text) {
            argument.default_value(std::string(*field.default_text));
        }
        if (!field.conflict.empty()) {
            argument.conflicts_with(std::string(field.conflict));
        }
        if (field.trailing_values) {
            argument.trailing_values();
        }
        command.argument(std::move(argument));
    }
}

template <class Declaration>
parser::Command define_subcommand(const Declaration& declaration) {
    parser::Command command{std::string(declaration.name)};
    std::apply(
        [&](const auto&... field) {
            if constexpr (sizeof...(field) > 0) {
                // The group lists the ids of every non-nested field and is added before the
                // arguments it names; a declaration without fields gets no group.
                std::vector<std::string> member_ids;
                const auto add_member = [&](const auto& member) {
                    if constexpr (std::remove_cvref_t<decltype(member)>::field_form != Form::nested) {
                        member_ids.emplace_back(member.id);
                    }
                };
                (add_member(field), ...);
                command.group(std::string(declaration.variant_name), std::move(member_ids));
                (define_field(command, field), ...);
            }
        },
        declaration.fields);
    command.about(std::string(declaration.about_text));
    if (declaration.is_hidden) {
        command.hidden();
    }
    if (!declaration.alias.empty()) {
        command.hidden_alias(std::string(declaration.alias));
    }
    return command;
}

template <class Set>
parser::Command add_subcommands(parser::Command parent) {
    // Sub-commands are appended in the order in which for_each_declaration visits the set.
    declarations::for_each_declaration<Set>(
        [&](const auto& declaration) { parent.subcommand(define_subcommand(declaration)); });
    return parent;
}

} // namespace

parser::Command build_cli_definition() {
    return define_top_level(parser::Command("vant"));
}

parser::Command define_top_level(parser::Command vant) {
    vant.group("Cli", {});
    vant = define_subcommands(std::move(vant));
    vant.about("Varuzov vant messaging for Claude Code");
    vant.version("1.11.19");
    vant.help_when_empty();
    return vant;
}

parser::Command define_subcommands(parser::Command vant) {
    return add_subcommands<Commands>(std::move(vant));
}

parser::Command define_live_subcommands(parser::Command live) {
    return add_subcommands<LiveCommands>(std::move(live));
}

} // namespace vant::cli
