#pragma once

// The static description of one test: what the harness lists, selects and runs. Records are made
// when the program is compiled, by the `TC` declaration, and never change.

#include "support/expected.hpp"

#include <cstdint>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>

namespace vant::harness {

// What a test's glue function answers: a pass, or a failure with its text.
using Verdict = Expected<Done, std::string>;
using TestFunction = Verdict (*)();

// Chooses which execution-time thresholds apply to a test.
enum class TestKind { unit, integration, documentation };

// Whether a test is meant to fail, and with which text in its message.
struct ExpectedFailure {
    enum class Kind { none, any, containing };
    Kind kind = Kind::none;
    std::string_view text{};
};

struct TestCase {
    std::string_view name;
    bool ignored = false;
    std::optional<std::string_view> ignore_reason;
    std::string_view source_file; // relative to the project root
    std::uint32_t start_line = 0;
    std::uint32_t start_column = 0; // 1-based, at the name's first byte
    std::uint32_t end_line = 0;
    std::uint32_t end_column = 0; // one past the name's last byte
    ExpectedFailure expected_failure;
    // Modes of documentation tests, only shown beside the test's name.
    bool compile_fail = false;
    bool no_run = false;
    TestKind kind = TestKind::integration;
    TestFunction function = nullptr;
};

// The result check that every glue function ends with: a body that returned has passed.
inline Verdict check_result(Done) {
    return Done{};
}

struct IgnoreReason {
    std::string_view text;
};

// Marks a test as ignored. There is no ignored test without a reason: an empty one does not compile.
consteval IgnoreReason ignored(std::string_view reason) {
    if (reason.empty()) {
        throw "an ignored test must say why it is ignored";
    }
    return IgnoreReason{reason};
}

// The record of a test whose name starts `name_offset` bytes after `where`, on the same line.
consteval TestCase declare_test(std::string_view name, std::source_location where, std::uint32_t name_offset,
                                TestFunction function, std::optional<IgnoreReason> ignore = std::nullopt) {
    const auto start_column = static_cast<std::uint32_t>(where.column()) + name_offset;
    return TestCase{
        .name = name,
        .ignored = ignore.has_value(),
        .ignore_reason = ignore ? std::optional<std::string_view>(ignore->text) : std::nullopt,
        .source_file = where.file_name(),
        .start_line = static_cast<std::uint32_t>(where.line()),
        .start_column = start_column,
        .end_line = static_cast<std::uint32_t>(where.line()),
        .end_column = start_column + static_cast<std::uint32_t>(name.size()),
        .expected_failure = ExpectedFailure{},
        .compile_fail = false,
        .no_run = false,
        .kind = TestKind::integration,
        .function = function,
    };
}

// Strictly ascending byte order, which also rules out two tests of one name.
constexpr bool in_byte_order_of_names(std::span<const TestCase* const> tests) {
    for (std::size_t i = 1; i < tests.size(); ++i) {
        if (!(tests[i - 1]->name < tests[i]->name)) {
            return false;
        }
    }
    return true;
}

} // namespace vant::harness

// Declares an integration test and its body: `TC(name) { ... }`, or `TC(name, ignored(reason)) {}`.
// The record `cases::name` points at the name in the source, which starts right after "TC(". The
// body returns nothing; its glue function hands that to the result check.
#define TC(name, ...)                                                                                        \
    static void name();                                                                                      \
    static ::vant::harness::Verdict name##_glue() {                                                          \
        name();                                                                                              \
        return ::vant::harness::check_result(::vant::Done{});                                                \
    }                                                                                                        \
    namespace cases {                                                                                        \
    constexpr ::vant::harness::TestCase name = ::vant::harness::declare_test(                                \
        #name, std::source_location::current(), sizeof("TC(") - 1, &name##_glue __VA_OPT__(, ) __VA_ARGS__); \
    }                                                                                                        \
    static void name()
