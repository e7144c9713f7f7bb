// Every test of the integration suite, one short section per group, and the list that the harness
// runs. The records point at each test's name in this file, so the list is checked against it.

#include "vant_tests.hpp"

#include "handoff/manifest.hpp"
#include "handoff/same_file.hpp"
#include "harness/assertions.hpp"
#include "harness/entry.hpp"
#include "harness/test_case.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vant::suite {

namespace {

using harness::check;
using harness::check_eq;
using harness::ignored;
using harness::require;

// A manifest text parsed as the tool parses it, or the parser's complaint.
Expected<nlohmann::ordered_json, std::string> parse_json(std::string_view text) {
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::parse_error& error) {
        return Unexpected(std::string(error.what()));
    }
}

using InstallPath = std::optional<std::string_view>;

// ---- Handoff lookups, called in the suite's own process ----------------------------------------

TC(extract_from_valid_manifest) {
    const auto manifest = require(parse_json(
        R"({"version":2,"plugins":{"qel@tarnix":[{"installPath":"/path/to/qel","version":"1.8.5"}]}})"));
    check_eq(handoff::install_path_from_manifest(manifest), InstallPath("/path/to/qel"));
}

TC(extract_from_missing_plugin) {
    const auto manifest =
        require(parse_json(R"({"version":2,"plugins":{"other@mp":[{"installPath":"/x"}]}})"));
    check_eq(handoff::install_path_from_manifest(manifest), InstallPath());
}

TC(is_same_file_literal_path_equality) {
    const std::filesystem::path p = "/some/path/vant.exe";
    check(handoff::is_same_file(p, p), "assertion failed: handoff::is_same_file(&p, &p)");
}

TC(is_same_file_nonexistent_pair_returns_false) {
    const std::filesystem::path a = "/nonexistent/a/vant.exe";
    const std::filesystem::path b = "/nonexistent/b/vant.exe";
    check(!handoff::is_same_file(a, b), "assertion failed: !handoff::is_same_file(&a, &b)");
}

// ---- Handed-over child runs ---------------------------------------------------------------------

constexpr std::string_view chain_root_deferral =
    "negative-control: long-running subprocess fixture deferred; positive assertion in "
    "handoff_child_defers_via_sentinel_exit_code";

TC(chain_root_still_uses_stdio_relay, ignored(chain_root_deferral)) {}

// ---- The list -----------------------------------------------------------------------------------

// In ascending byte order of names: the harness runs it as it stands and the build refuses any other
// order.
constexpr std::array test_cases{
    &cases::chain_root_still_uses_stdio_relay,
    &cases::extract_from_missing_plugin,
    &cases::extract_from_valid_manifest,
    &cases::is_same_file_literal_path_equality,
    &cases::is_same_file_nonexistent_pair_returns_false,
};
static_assert(harness::in_byte_order_of_names(test_cases), "test_cases must be in byte order of names");

} // namespace

std::span<const harness::TestCase* const> all_tests() {
    return test_cases;
}

int suite_main(std::span<char* const> arguments) {
    return harness::test_main(test_cases, arguments);
}

} // namespace vant::suite
