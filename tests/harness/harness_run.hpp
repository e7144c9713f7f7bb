/*
 * record and ignored_record build TestCase values that all point at one made-up source file.
 * run_harness_with converts them into the pointer list, argument vector, environment lookup and
 * Console that run_harness takes. reported_names reads test names back out of the pretty report.
 */
#pragma once

// Runs the harness in-process over a list of made-up tests, with a given command line and
// environment, and keeps what it wrote.

#include "harness/entry.hpp"
#include "harness/test_case.hpp"

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vant::harness::testing_support {

// Only the name, source file and function are set, so every other TestCase field keeps its
// default.
inline TestCase record(std::string_view name, TestFunction function) {
    TestCase test;
    test.name = name;
    test.source_file = "tests/harness/made_up.cpp";
    test.function = function;
    return test;
}

inline TestCase ignored_record(std::string_view name, std::string_view reason, TestFunction function) {
    TestCase test = record(name, function);
    test.ignored = true;
    test.ignore_reason = reason;
    return test;
}

inline Verdict passes() {
    return Done{};
}

struct HarnessRun {
    // Stays -1 only if a HarnessRun is built without a run.
    int status = -1;
    std::string out;
    std::string err;
};

inline HarnessRun run_harness_with(const std::vector<TestCase>& tests, std::vector<std::string> arguments,
                                   const std::map<std::string, std::string>& environment = {}) {
    // The list points into the caller's `tests`, which outlives the run because run_harness
    // returns before this function does.
    std::vector<const TestCase*> list;
    for (const TestCase& test : tests) {
        list.push_back(&test);
    }
    // "tests" becomes the program name, which shows up in the usage line and in the JUnit suite
    // name.
    arguments.insert(arguments.begin(), "tests");
    std::ostringstream out;
    std::ostringstream err;
    const Environment lookup = [&](std::string_view name) -> std::optional<std::string> {
        const auto found = environment.find(std::string(name));
        return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    const int status = run_harness(list, arguments, lookup, Console{out, err, false});
    return HarnessRun{status, out.str(), err.str()};
}

// The names of the "test NAME ... RESULT" lines, in the order they were reported.
inline std::vector<std::string> reported_names(const std::string& report) {
    std::vector<std::string> names;
    std::istringstream lines(report);
    // Lines without " ... ", such as "test result: ...", are skipped.
    for (std::string line; std::getline(lines, line);) {
        const std::size_t dots = line.find(" ... ");
        if (line.starts_with("test ") && dots != std::string::npos) {
            // For "test a_passes ... ok", `dots` is 13, so the substring starts at 5 and runs for
            // 8 characters, giving "a_passes".
            names.push_back(line.substr(5, dots - 5));
        }
    }
    return names;
}

} // namespace vant::harness::testing_support
