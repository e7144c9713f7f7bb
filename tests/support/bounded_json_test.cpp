/*
 * Tests read_json against the nlohmann ordered_json parser. Text within a depth and member-count
 * bound must give the same value that Json::parse gives. Text beyond the bounds, or text that is
 * no JSON, must be refused with an error naming the reason. A selection callback decides which
 * parts are kept, and the bounds apply only to those parts.
 */
#include "support/bounded_json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vant {
namespace {

using Json = nlohmann::ordered_json;

// nested_arrays(3) gives "[[[]]]", which is three levels deep.
std::string nested_arrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// object_of(2) gives {"k0":0,"k1":0}, with names made distinct by their index.
std::string object_of(std::size_t members) {
    std::string text = "{";
    for (std::size_t i = 0; i < members; ++i) {
        text += (i == 0 ? "\"k" : ",\"k") + std::to_string(i) + "\":0";
    }
    return text + "}";
}

TEST(ReadJson, ReadsWhatIsWithinTheBoundsAsTheLibraryDoes) {
    const JsonBounds bounds{.max_depth = 3, .max_members = 2};
    // Repeated names count once toward max_members: {"a":1,"b":2,"a":3} has three entries but only
    // two names, so it passes with a bound of 2. The value to expect comes from the library's own
    // handling of the repeat.
    const std::string within[] = {
        nested_arrays(3),
        R"({"a":{"b":[1,"x",null,true,2.5]},"c":-1})",
        R"({"a":1,"a":2})",
        R"({"a":1,"b":2,"a":3})",
        R"({"a":1,"b":2,"b":{"c":3,"d":4}})",
        "[1,2,3,4,5]",
        "7",
    };
    for (const auto& text : within) {
        const auto value = read_json(text, bounds);
        ASSERT_TRUE(value) << text << ": " << value.error();
        EXPECT_EQ(*value, Json::parse(text)) << text;
    }
}

TEST(ReadJson, RefusesWhatIsBeyondTheBoundsOrNoJson) {
    const JsonBounds bounds{.max_depth = 3, .max_members = 2};
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {nested_arrays(4), "nested deeper than 3 levels"},
        {R"({"a":{"b":{"c":{}}}})", "nested deeper than 3 levels"},
        {object_of(3), "an object has more than 2 members"},
        {R"({"a":1,"b":2,"a":3,"c":4})", "an object has more than 2 members"},
        {"not json", "syntax error"},
        {"{} {}", "syntax error"},
        {"", "syntax error"},
    };
    for (const auto& [text, reason] : cases) {
        const auto value = read_json(text, bounds);
        ASSERT_FALSE(value) << text;
        EXPECT_NE(value.error().find(reason), std::string::npos) << text << ": " << value.error();
    }
}

// Called with its default bounds, a million nested arrays must come back as a refusal.
TEST(ReadJson, RefusesDeepTextWithoutRecursing) {
    EXPECT_FALSE(read_json(nested_arrays(1'000'000)));
}

// Kept: the member "keep" at the top and everything in it.
bool keep_only_keep(std::size_t depth, const JsonStep& step) {
    // Depth 0 is the top object's members, and only "keep" passes there; every depth below passes,
    // so all of "keep" is kept.
    return depth > 0 || step == JsonStep(std::string_view("keep"));
}

TEST(ReadJson, KeepsOnlyTheSelectionAndNoBoundHoldsForWhatIsLeftOut) {
    const JsonBounds bounds{.max_depth = 3, .max_members = 2};
    const std::string text =
        R"({"deep":)" + nested_arrays(1'000'000) + R"(,"keep":{"a":[1,2]},"wide":)" + object_of(10'000) + "}";

    // "deep" with a million levels and "wide" with 10,000 members are both far beyond the bounds,
    // but they are left out, so no bound is checked on them.
    const auto value = read_json(text, bounds, keep_only_keep);

    ASSERT_TRUE(value) << value.error();
    EXPECT_EQ(value->dump(), R"({"keep":{"a":[1,2]}})");
    // A stray "]" after the top object is still a syntax error: the selection lets bounds go
    // unchecked, but it does not excuse bad syntax.
    EXPECT_FALSE(read_json(text + "]", bounds, keep_only_keep));
}

} // namespace
} // namespace vant
