#pragma once

// What matching found on a command line: for each argument id of the matched command its type and
// the values given (or defaulted), and the sub-command matched below it. Matching fills it; tests
// may build one by hand, to hand the readers matches that the definition would never produce.
//
// Taking a value or the sub-command removes it, so matches are read once. Asking for an id that
// was never declared, or as a type other than its own, is a defect of the program and stops it.

#include "cli/parser/values.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vant::cli::parser {

struct SubcommandMatch;

class Matches {
  public:
    Matches();
    Matches(Matches&&) noexcept;
    Matches& operator=(Matches&&) noexcept;
    ~Matches();

    // Declares an id of that type holding no value yet.
    Matches& declare(std::string id, ValueType type);
    // Adds a value under an id, declaring the id with the value's type when it is new.
    Matches& add(std::string id, Value value);
    Matches& subcommand(std::string name, Matches matches);

    std::optional<std::string_view> subcommand_name() const;
    std::optional<SubcommandMatch> take_subcommand();

    template <class T>
    std::optional<T> take_one(std::string_view id) {
        auto values = take(id, value_type_of<T>());
        if (values.empty()) {
            return std::nullopt;
        }
        return std::get<T>(std::move(values.front()));
    }

    // The values in the order given, or nothing when the id holds none.
    template <class T>
    std::optional<std::vector<T>> take_all(std::string_view id) {
        auto values = take(id, value_type_of<T>());
        if (values.empty()) {
            return std::nullopt;
        }
        std::vector<T> typed;
        typed.reserve(values.size());
        for (Value& value : values) {
            typed.push_back(std::get<T>(std::move(value)));
        }
        return typed;
    }

  private:
    struct Entry {
        std::string id;
        ValueType type;
        std::vector<Value> values;
    };

    Entry* find(std::string_view id);
    std::vector<Value> take(std::string_view id, ValueType type);

    std::vector<Entry> entries_;
    std::unique_ptr<SubcommandMatch> subcommand_;
};

struct SubcommandMatch {
    std::string name;
    Matches matches;
};

} // namespace vant::cli::parser
