#pragma once

// The vocabulary in which each sub-command is declared once, like its table: its name, about text,
// hidden setting and hidden alias, and one entry per field of its variant with the argument's id,
// form (positional, option, or the nested sub-command), help text, default, conflict and trailing
// values. Building the definition, reading the matches back and the debug rendering are all
// derived from these declarations.
//
// What an argument is follows from its field's type: text or an integer is required, or defaulted
// when a default is declared; `bool` is a flag; `std::optional` is optional; a list of text takes
// one or more values; a set of sub-commands (`LiveCommands`) is nested below the sub-command.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vant::cli::declarations {

// The declarations of a set of sub-commands (`Commands`, `LiveCommands`), in the order of the
// set's variant: `static constexpr std::tuple declarations{...}`.
template <class Set>
struct SubcommandSet;

template <class T>
concept NestedSet = requires {
    SubcommandSet<T>::declarations;
};

template <class T>
concept SingleValue =
    std::is_same_v<T, std::string> || std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::uint32_t>;

template <class T>
concept OptionalValue =
    std::is_same_v<T, std::optional<std::string>> || std::is_same_v<T, std::optional<std::uint64_t>> ||
    std::is_same_v<T, std::optional<std::filesystem::path>>;

template <class T>
concept ListValue = std::is_same_v<T, std::vector<std::string>>;

template <class T>
concept Flag = std::is_same_v<T, bool>;

enum class Form { positional, option, nested };

// The value name of an argument is its id in upper case, flags included.
constexpr char upper_case(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The long option of an option or flag is its id with hyphens for underscores.
constexpr char hyphen_for_underscore(char c) {
    return c == '_' ? '-' : c;
}

template <class Variant, class T, Form form>
struct Field {
    using variant_type = Variant;
    using value_type = T;
    static constexpr Form field_form = form;

    std::string_view id;
    T Variant::*member;
    char short_name = '\0';
    std::string_view help_text;
    std::optional<std::string_view> default_text;
    std::string_view conflict;
    bool trailing_values = false;

    constexpr Field short_option(char name) const requires(form == Form::option) {
        Field field = *this;
        field.short_name = name;
        return field;
    }

    constexpr Field help(std::string_view text) const requires(form != Form::nested) {
        Field field = *this;
        field.help_text = text;
        return field;
    }

    // A text parsed like a given value when the argument is not given.
    constexpr Field defaults_to(std::string_view text) const requires SingleValue<T> {
        Field field = *this;
        field.default_text = text;
        return field;
    }

    constexpr Field conflicts_with(std::string_view other_id) const requires(form != Form::nested) {
        Field field = *this;
        field.conflict = other_id;
        return field;
    }

    // Once the list has its first value, every later word is a further value.
    constexpr Field trailing() const requires(form == Form::positional && ListValue<T>) {
        Field field = *this;
        field.trailing_values = true;
        return field;
    }
};

template <class Variant, class T>
requires SingleValue<T> || OptionalValue<T> || ListValue<T>
constexpr Field<Variant, T, Form::positional> positional(std::string_view id, T Variant::*member) {
    Field<Variant, T, Form::positional> field{};
    field.id = id;
    field.member = member;
    return field;
}

// The long option is the id with hyphens for underscores. A list is a positional: it takes every
// later value.
template <class Variant, class T>
requires SingleValue<T> || OptionalValue<T> || Flag<T>
constexpr Field<Variant, T, Form::option> option(std::string_view id, T Variant::*member) {
    Field<Variant, T, Form::option> field{};
    field.id = id;
    field.member = member;
    return field;
}

template <class Variant, NestedSet T>
constexpr Field<Variant, T, Form::nested> nested(std::string_view id, T Variant::*member) {
    Field<Variant, T, Form::nested> field{};
    field.id = id;
    field.member = member;
    return field;
}

namespace detail {

// Converts to any field type: an aggregate's field count is the most of these it accepts.
struct AnyField {
    template <class T>
    operator T() const;
};

template <class Aggregate, std::size_t... I>
constexpr bool accepts(std::index_sequence<I...>) {
    return requires {
        Aggregate{(static_cast<void>(I), AnyField{})...};
    };
}

template <class Aggregate, std::size_t count = 0>
constexpr std::size_t field_count() {
    if constexpr (accepts<Aggregate>(std::make_index_sequence<count + 1>{})) {
        return field_count<Aggregate, count + 1>();
    } else {
        return count;
    }
}

} // namespace detail

template <class Variant, class... Fields>
struct Subcommand {
    using variant_type = Variant;

    std::string_view variant_name;
    std::string_view name;
    std::string_view about_text;
    bool is_hidden = false;
    std::string_view alias;
    std::tuple<Fields...> fields;

    constexpr Subcommand about(std::string_view text) const {
        Subcommand subcommand = *this;
        subcommand.about_text = text;
        return subcommand;
    }

    constexpr Subcommand hidden() const {
        Subcommand subcommand = *this;
        subcommand.is_hidden = true;
        return subcommand;
    }

    // Accepted in place of the name and never shown.
    constexpr Subcommand hidden_alias(std::string_view text) const {
        Subcommand subcommand = *this;
        subcommand.alias = text;
        return subcommand;
    }

    // The next field of the variant, in its declaration order.
    template <class T, Form form>
    constexpr Subcommand<Variant, Fields..., Field<Variant, T, form>>
    field(Field<Variant, T, form> declared) const {
        Subcommand<Variant, Fields..., Field<Variant, T, form>> subcommand{};
        subcommand.variant_name = variant_name;
        subcommand.name = name;
        subcommand.about_text = about_text;
        subcommand.is_hidden = is_hidden;
        subcommand.alias = alias;
        subcommand.fields = std::tuple_cat(fields, std::tuple{declared});
        return subcommand;
    }
};

// `variant_name` is the variant's own name: the debug rendering shows it, and it names the
// sub-command's argument group.
template <class Variant>
constexpr Subcommand<Variant> subcommand(std::string_view variant_name, std::string_view name) {
    Subcommand<Variant> subcommand{};
    subcommand.variant_name = variant_name;
    subcommand.name = name;
    return subcommand;
}

// Calls `visit` with each declaration of the set, in order.
template <class Set, class Visit>
constexpr void for_each_declaration(Visit&& visit) {
    std::apply([&](const auto&... declaration) { (visit(declaration), ...); },
               SubcommandSet<Set>::declarations);
}

template <class Alternative, class Variant>
struct AlternativeIndex;

template <class Alternative, class... Alternatives>
struct AlternativeIndex<Alternative, std::variant<Alternatives...>> {
    static constexpr std::size_t value = [] {
        constexpr bool same[] = {std::is_same_v<Alternative, Alternatives>...};
        std::size_t index = 0;
        while (!same[index]) {
            ++index;
        }
        return index;
    }();
};

// The declaration of one alternative of the set's variant.
template <class Set, class Alternative>
constexpr const auto& declaration_of() {
    return std::get<AlternativeIndex<Alternative, typename Set::Variant>::value>(
        SubcommandSet<Set>::declarations);
}

template <class Declaration, class Alternative>
constexpr bool declares() {
    return std::is_same_v<typename Declaration::variant_type, Alternative> &&
           std::tuple_size_v<decltype(Declaration::fields)> == detail::field_count<Alternative>();
}

template <class Set, std::size_t... I>
constexpr bool declared_in_variant_order(std::index_sequence<I...>) {
    using Declarations = std::remove_cvref_t<decltype(SubcommandSet<Set>::declarations)>;
    return std::tuple_size_v<Declarations> == sizeof...(I) &&
           (declares<std::tuple_element_t<I, Declarations>,
                     std::variant_alternative_t<I, typename Set::Variant>>() &&
            ...);
}

// True when the set's declarations name its variant's alternatives one for one, in order, each
// with all of its fields.
template <class Set>
constexpr bool declared_in_variant_order() {
    return declared_in_variant_order<Set>(
        std::make_index_sequence<std::variant_size_v<typename Set::Variant>>{});
}

} // namespace vant::cli::declarations
