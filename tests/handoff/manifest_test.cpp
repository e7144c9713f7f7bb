/*
 * Checks how the install path of the plugin "qel@tarnix" is looked up in a JSON manifest, along
 * two roads: on the full document read by nlohmann's ordered_json, and on what parse_manifest
 * keeps of it. Every case of the table runs through both tests, so the two roads must give the
 * same answer for every manifest. Separate tests push parse_manifest through a very deep and very
 * wide manifest. A final test shows that the path found is a view into the manifest's own string,
 * not a copy.
 */
#include "common/case_name.hpp"
#include "handoff/manifest.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vant::handoff {
namespace {

// One row of the table: `name` becomes the case's name through CaseName; `manifest` is the JSON
// text; `install_path` is the expected answer, with nullopt where the lookup must find nothing.
struct ManifestCase {
    const char* name;
    const char* manifest;
    std::optional<std::string> install_path;
};

// Lets GoogleTest print a failing case as its manifest text rather than as the raw bytes of the
// struct.
void PrintTo(const ManifestCase& manifest_case, std::ostream* out) {
    *out << manifest_case.manifest;
}

class InstallPathLookup : public testing::TestWithParam<ManifestCase> {};

// From the cases: the path must be a string under "installPath" in the first object of the
// plugin's entry list. A non-object first entry, a first entry without a path, or a path that is a
// number or null all give nothing; the lookup never falls back to a later entry.
TEST_P(InstallPathLookup, FollowsTheSixStepsOrAnswersNothing) {
    const ManifestCase& manifest_case = GetParam();
    const auto manifest = nlohmann::ordered_json::parse(manifest_case.manifest);
    const std::optional<std::string_view> found = install_path_from_manifest(manifest);
    EXPECT_EQ(found, manifest_case.install_path);
}

// The tool parses only the way to the install path; the lookup must find the same there.
TEST_P(InstallPathLookup, FindsTheSameInTheManifestParsedForIt) {
    // parse_manifest answers either a document or an error, so the case fails first if the text
    // does not parse at all.
    const ManifestCase& manifest_case = GetParam();
    const auto manifest = parse_manifest(manifest_case.manifest);
    ASSERT_TRUE(manifest) << manifest.error();
    const std::optional<std::string_view> found = install_path_from_manifest(*manifest);
    EXPECT_EQ(found, manifest_case.install_path);
}

// The duplicate-key cases show that the later key wins on both roads. A second "plugins" whose
// entry is 7 hides a valid first one, and of two "qel@tarnix" lists the later one, "/y", is found.
INSTANTIATE_TEST_SUITE_P(
    Lookups, InstallPathLookup,
    testing::Values(
        ManifestCase{
            "first_entry_path",
            R"({"version":2,"plugins":{"qel@tarnix":[{"installPath":"/path/to/qel","version":"1.8.5"}]}})",
            "/path/to/qel"},
        ManifestCase{"first_of_several_entries",
                     R"({"plugins":{"qel@tarnix":[{"installPath":"/first"},{"installPath":"/second"}]}})",
                     "/first"},
        ManifestCase{"empty_path", R"({"plugins":{"qel@tarnix":[{"installPath":""}]}})", ""},
        ManifestCase{"other_plugin_only", R"({"version":2,"plugins":{"other@mp":[{"installPath":"/x"}]}})",
                     std::nullopt},
        ManifestCase{"no_entries", R"({"plugins":{"qel@tarnix":[]}})", std::nullopt},
        ManifestCase{"entries_as_object", R"({"plugins":{"qel@tarnix":{"installPath":"/x"}}})", std::nullopt},
        ManifestCase{"first_entry_without_path",
                     R"({"plugins":{"qel@tarnix":[{"version":"1"},{"installPath":"/x"}]}})", std::nullopt},
        ManifestCase{"first_entry_not_object", R"({"plugins":{"qel@tarnix":["/x"]}})", std::nullopt},
        ManifestCase{"numeric_path", R"({"plugins":{"qel@tarnix":[{"installPath":7}]}})", std::nullopt},
        ManifestCase{"null_path", R"({"plugins":{"qel@tarnix":[{"installPath":null}]}})", std::nullopt},
        ManifestCase{"plugins_as_list", R"({"plugins":[{"qel@tarnix":[{"installPath":"/x"}]}]})",
                     std::nullopt},
        ManifestCase{"no_plugins", R"({"version":2})", std::nullopt},
        ManifestCase{"top_level_array", R"([{"plugins":{"qel@tarnix":[{"installPath":"/x"}]}}])",
                     std::nullopt},
        ManifestCase{"top_level_text", R"("qel@tarnix")", std::nullopt},
        ManifestCase{"last_of_two_plugin_lists",
                     R"({"plugins":{"qel@tarnix":[{"installPath":"/x"}]},"plugins":{"qel@tarnix":7}})",
                     std::nullopt},
        ManifestCase{
            "last_of_two_entry_lists",
            R"({"plugins":{"qel@tarnix":[{"installPath":"/x"}],"qel@tarnix":[{"installPath":"/y"}]}})",
            "/y"}),
    testing_support::CaseName{});

// Builds `depth` opening brackets followed by as many closing ones; for a depth of 3 this is
// "[[[]]]".
std::string nested_arrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Builds a plugins object of `count` unrelated plugins "p0@mp", "p1@mp" and so on, closed by
// "qel@tarnix" with two entries. For a count of 1:
// {"p0@mp":[{"installPath":"/p"}],"qel@tarnix":[...]}.
std::string plugins_object(std::size_t count) {
    std::string text = "{";
    for (std::size_t i = 0; i < count; ++i) {
        text += "\"p" + std::to_string(i) + "@mp\":[{\"installPath\":\"/p\"}],";
    }
    return text + R"("qel@tarnix":[{"installPath":"/qel","version":"1"},{"installPath":"/old"}]})";
}

// With 100,000 nested arrays and 20,000 other plugins, the parse still succeeds. It keeps only
// plugins, then qel@tarnix, then the first entry's installPath; the version and the second entry
// "/old" are dropped. Appending "x" after the closing brace makes the text no longer JSON, so the
// parse fails.
TEST(ParseManifest, KeepsOnlyTheWayToTheInstallPathOfAnyManifest) {
    const std::string manifest =
        R"({"version":2,"deep":)" + nested_arrays(100'000) + R"(,"plugins":)" + plugins_object(20'000) + "}";

    const auto parsed = parse_manifest(manifest);

    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->dump(), R"({"plugins":{"qel@tarnix":[{"installPath":"/qel"}]}})");
    EXPECT_FALSE(parse_manifest(manifest + "x"));
}

// The data pointer of the result equals that of the string stored in the document, so the view is
// only usable while the manifest lives.
TEST(InstallPathLookupResult, IsAViewIntoTheManifest) {
    const auto manifest =
        nlohmann::ordered_json::parse(R"({"plugins":{"qel@tarnix":[{"installPath":"/qel"}]}})");
    const std::optional<std::string_view> found = install_path_from_manifest(manifest);
    const std::string& stored =
        manifest["plugins"]["qel@tarnix"][0]["installPath"].get_ref<const std::string&>();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->data(), stored.data());
}

} // namespace
} // namespace vant::handoff
