/*
 * Holds the matched values as entries found by a linear search on id, each with its declared type,
 * plus at most one matched sub-command behind a pointer. Declaring and adding build the entries.
 * Taking moves an entry's values out and leaves the entry declared but empty, so a second take of
 * the same id yields no values rather than a defect.
 */
#include "cli/parser/matches.hpp"

#include "cli/parser/defect.hpp"

#include <algorithm>
#include <utility>

namespace vant::cli::parser {

Matches::Matches() = default;
Matches::Matches(Matches&&) noexcept = default;
Matches& Matches::operator=(Matches&&) noexcept = default;
Matches::~Matches() = default;

Matches& Matches::declare(std::string id, ValueType type) {
    if (const Entry* entry = find(id)) {
        if (entry->type != type) {
            defect("'{}' declared as {} and as {}", id, value_type_name(entry->type), value_type_name(type));
        }
        return *this;
    }
    entries_.push_back({std::move(id), type, {}});
    return *this;
}

Matches& Matches::add(std::string id, Value value) {
    // The variant's index serves as the ValueType because the enum lists the alternatives in the
    // same order. A std::uint32_t value, index 3, declares u32.
    const auto type = static_cast<ValueType>(value.index());
    declare(id, type);
    // By now declare has either created the entry or stopped on a type clash, so find cannot
    // return null here.
    find(id)->values.push_back(std::move(value));
    return *this;
}

Matches& Matches::subcommand(std::string name, Matches matches) {
    subcommand_ = std::make_unique<SubcommandMatch>(SubcommandMatch{std::move(name), std::move(matches)});
    return *this;
}

std::optional<std::string_view> Matches::subcommand_name() const {
    if (!subcommand_) {
        return std::nullopt;
    }
    return subcommand_->name;
}

std::optional<SubcommandMatch> Matches::take_subcommand() {
    if (!subcommand_) {
        return std::nullopt;
    }
    auto taken = std::move(*subcommand_);
    subcommand_.reset();
    return taken;
}

Matches::Entry* Matches::find(std::string_view id) {
    const auto entry = std::ranges::find(entries_, id, &Entry::id);
    return entry == entries_.end() ? nullptr : &*entry;
}

std::vector<Value> Matches::take(std::string_view id, ValueType type) {
    Entry* entry = find(id);
    if (entry == nullptr) {
        defect("no argument '{}' in these matches", id);
    }
    if (entry->type != type) {
        defect("argument '{}' holds {} values, not {}", id, value_type_name(entry->type),
               value_type_name(type));
    }
    return std::exchange(entry->values, {});
}

} // namespace vant::cli::parser
