#include "bare_cli11.hpp"

#include "cli/declarations/commands.hpp"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

namespace vant::bench {
namespace {

namespace declarations = cli::declarations;
using declarations::Form;

template <class Set>
void add_subcommands(CLI::App& parent);

template <class Field>
void add_field(CLI::App& command, const Field& field) {
    using T = typename Field::value_type;
    if constexpr (Field::field_form == Form::nested) {
        add_subcommands<T>(command);
        command.require_subcommand();
    } else {
        std::string names = declarations::value_name_of(field.id);
        if constexpr (Field::field_form == Form::option) {
            names = field.short_name == '\0'
                        ? "--" + declarations::long_option_of(field.id)
                        : fmt::format("-{},--{}", field.short_name, declarations::long_option_of(field.id));
        }
        CLI::Option* option = declarations::Flag<T> ? command.add_flag(names) : command.add_option(names);
        option->description(std::string(field.help_text));
        if constexpr (Field::field_form == Form::option && !declarations::Flag<T>) {
            option->type_name(declarations::value_name_of(field.id));
        }
        if constexpr (declarations::SingleValue<T>) {
            option->required(!field.default_text);
        }
        if constexpr (declarations::ListValue<T>) {
            option->expected(-1)->take_all();
        }
        if (field.default_text) {
            option->default_str(std::string(*field.default_text));
        }
        if (!field.conflict.empty()) {
            option->excludes("--" + declarations::long_option_of(field.conflict));
        }
    }
}

template <class Set>
void add_subcommands(CLI::App& parent) {
    declarations::for_each_declaration<Set>([&](const auto& declaration) {
        CLI::App* command =
            parent.add_subcommand(std::string(declaration.name), std::string(declaration.about_text));
        std::apply([&](const auto&... field) { (add_field(*command, field), ...); }, declaration.fields);
        if (declaration.is_hidden) {
            command->group("");
        }
        if (!declaration.alias.empty()) {
            command->alias(std::string(declaration.alias));
        }
    });
}

} // namespace

bool parse_with_bare_cli11(const std::vector<std::string>& argv) {
    CLI::App vant("Varuzov vant messaging for Claude Code", "vant");
    add_subcommands<cli::Commands>(vant);
    vant.set_version_flag("-V,--version", "1.11.19");
    std::vector<std::string> words(argv.rbegin(), argv.rend() - 1);
    try {
        vant.parse(std::move(words));
    } catch (const CLI::Error&) {
        return false;
    }
    return true;
}

} // namespace vant::bench
