#include "tool_test_support.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace vant::tool {
namespace {

using testing::content_of;
using testing::put_file;

TEST(List, ReportsARecordItCannotReadLeavesItAndListsTheRest) {
    testing::PrivateHome home;
    const auto deep_record = home.vantery() / "deep" / "info.json";
    const std::string deep = R"({"pid":1,"x":)" + testing::nested_arrays(60'000) + "}";
    put_file(deep_record, deep);
    put_file(home.vantery() / "plain" / "info.json", R"({"vant_id":"plain"})");

    const auto run = process::run(testing::tool_command(home, {"list", "--all", "--verbose"}));

    ASSERT_TRUE(run);
    EXPECT_EQ(run->exit_code, 0) << run->standard_error;
    const auto record_name = utf8::path_text(std::filesystem::path("deep") / "info.json");
    EXPECT_NE(run->standard_error.find(record_name + ": nested deeper than"), std::string::npos)
        << run->standard_error;
    EXPECT_NE(run->standard_output.find(R"("vant_id": "plain")"), std::string::npos) << run->standard_output;
    EXPECT_EQ(content_of(deep_record), deep);
}

// A directory that cannot be read is said and fails the listing: it never passes for an empty one.
TEST(List, FailsOnADirectoryItCannotRead) {
    const struct {
        const char* description;
        std::function<void(const testing::PrivateHome&)> make;
        std::vector<std::string> arguments;
        std::string said;
    } cases[] = {
        {"the vantery is a file",
         [](const auto& home) { put_file(home.vantery(), ""); },
         {"list"},
         "vantery: Not a directory"},
        {"an inbox is a file",
         [](const auto& home) {
             put_file(home.vantery() / "a" / "info.json", R"({"vant_id":"a"})");
             put_file(home.vantery() / "a" / "inbox", "");
         },
         {"list", "--all", "--verbose"},
         "inbox: Not a directory"},
    };
    for (const auto& [description, make, arguments, said] : cases) {
        SCOPED_TRACE(description);
        testing::PrivateHome home;
        make(home);

        const auto run = process::run(testing::tool_command(home, arguments));

        ASSERT_TRUE(run);
        EXPECT_EQ(run->exit_code, 1) << run->standard_error;
        EXPECT_NE(run->standard_error.find("vant list: cannot read"), std::string::npos)
            << run->standard_error;
        EXPECT_NE(run->standard_error.find(said), std::string::npos) << run->standard_error;
        EXPECT_EQ(run->standard_error.find("No "), std::string::npos) << run->standard_error;
    }
}

// A perch directory whose name is no text is shown with U+FFFD in its place, and the rest is listed.
// (On Windows such a name holds an unpaired surrogate, which wine has no Unix name for; there the
// same conversion keeps the listing from throwing.)
#ifndef _WIN32
TEST(List, ShowsAPerchWhoseNameIsNoText) {
    const std::filesystem::path odd_name("odd\xFF");
    testing::PrivateHome home;
    put_file(home.vantery() / odd_name / "info.json", R"({"vant_id":"odd"})");
    put_file(home.vantery() / "plain" / "info.json", R"({"vant_id":"plain"})");

    const auto run = process::run(testing::tool_command(home, {"list", "--all"}));

    ASSERT_TRUE(run);
    EXPECT_EQ(run->exit_code, 0) << run->standard_error;
    EXPECT_NE(run->standard_output.find("odd\uFFFD"), std::string::npos) << run->standard_output;
    EXPECT_NE(run->standard_output.find("plain"), std::string::npos) << run->standard_output;
}

// Whatever a perch directory's name holds, it shows on one line of its own: no name can forge another.
TEST(List, ShowsEachPerchOnALineOfItsOwn) {
    testing::PrivateHome home;
    for (const std::string name : {"q\nONLINE:forged", "esc\x1b[2J", "plain"}) {
        put_file(home.vantery() / name / "info.json", R"({"vant_id":"x"})");
    }

    const auto run = process::run(testing::tool_command(home, {"list", "--all"}));

    ASSERT_TRUE(run);
    EXPECT_EQ(run->exit_code, 0) << run->standard_error;
    EXPECT_EQ(run->standard_output, "OFFLINE:esc\\x1b[2J\nOFFLINE:plain\nOFFLINE:q\\nONLINE:forged\n");
}
#endif

} // namespace
} // namespace vant::tool
