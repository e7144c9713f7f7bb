/*
 * Writes any command value by visiting its held alternative and looking up that alternative's
 * declaration. It then emits one record field per declared field, read through the field's member
 * pointer. Both public functions share the one template.
 */
#include "cli/debug_rendering.hpp"

#include "cli/declarations/commands.hpp"

namespace vant::cli {
namespace {

template <class Set>
void format_set(debug::Writer& out, const Set& set) {
    std::visit(
        [&](const auto& variant) {
            const auto& declaration =
                declarations::declaration_of<Set, std::remove_cvref_t<decltype(variant)>>();
            debug::RecordWriter record(out, declaration.variant_name);
            // Fields appear in the order of the declaration's tuple.
            std::apply([&](const auto&... field) { (record.field(field.id, variant.*field.member), ...); },
                       declaration.fields);
            record.finish();
        },
        set.value);
}

} // namespace

void format_commands_debug(debug::Writer& out, const Commands& commands) {
    format_set(out, commands);
}

void format_live_commands_debug(debug::Writer& out, const LiveCommands& commands) {
    format_set(out, commands);
}

} // namespace vant::cli
