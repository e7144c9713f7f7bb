#include "tool/commands/perch_listing.hpp"
#include "tool/platform/process.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <thread>

namespace vant::tool {
namespace {

using testing::content_of;
using testing::put_file;

// A listing with a record it cannot read is incomplete: it says so and fails, and still shows the rest.
TEST(List, ReportsARecordItCannotReadLeavesItAndListsTheRest) {
    testing::PrivateHome home;
    const auto deep_record = home.vantery() / "deep" / "info.json";
    const std::string deep = R"({"pid":1,"x":)" + testing::nested_arrays(60'000) + "}";
    put_file(deep_record, deep);
    put_file(home.vantery() / "plain" / "info.json", R"({"vant_id":"plain"})");

    const auto run = process::run(testing::tool_command(home, {"list", "--all", "--verbose"}));

    ASSERT_TRUE(run);
    EXPECT_EQ(run->exit_code, 1) << run->standard_error;
    const auto record_name = utf8::path_text(std::filesystem::path("deep") / "info.json");
    EXPECT_NE(run->standard_error.find(record_name + ": nested deeper than"), std::string::npos)
        << run->standard_error;
    EXPECT_NE(run->standard_output.find(R"("vant_id": "plain")"), std::string::npos) << run->standard_output;
    EXPECT_EQ(content_of(deep_record), deep);
}

// Who listens at a marked perch is told by its record: one that cannot be read leaves a hole in every
// listing that looks for listeners, which must say so and fail, and still show the rest.
TEST(List, FailsOnTheRecordOfAnOnlinePerchThatItCannotRead) {
    const auto reason = [](std::errc error) { return std::make_error_code(error).message(); };
    const struct {
        const char* description;
        std::function<void(const std::filesystem::path&)> make;
        std::string said;
    } records[] = {
        {"larger than a record can be",
         [](const auto& record) {
             put_file(record, R"({"pid":1,"x":")" + std::string(1 << 20, 'x') + "\"}");
         },
         reason(std::errc::file_too_large)},
        {"torn", [](const auto& record) { put_file(record, R"({"vant_id":"a","pid":)"); }, "syntax error"},
        {"nested too deep",
         [](const auto& record) { put_file(record, R"({"x":)" + testing::nested_arrays(100) + "}"); },
         "nested deeper than"},
        {"a directory", [](const auto& record) { std::filesystem::create_directories(record); },
         reason(std::errc::is_a_directory)},
#ifndef _WIN32
        {"a link",
         [](const auto& record) {
             put_file(record.parent_path() / "elsewhere.json", "{}");
             std::filesystem::create_symlink("elsewhere.json", record);
         },
         "a symbolic link"},
#endif
    };
    const std::vector<std::string> runs[] = {{"list"}, {"list", "--all", "--verbose"}, {"whoami"}};
    for (const auto& [description, make, said] : records) {
        SCOPED_TRACE(description);
        testing::PrivateHome home;
        const auto listener =
            nlohmann::ordered_json{{"pid", platform::current_process_id()}, {"session_id", "s"}};
        for (const char* id : {"a", "b"}) {
            put_file(home.vantery() / id / "ready", "");
        }
        make(home.vantery() / "a" / "info.json");
        put_file(home.vantery() / "b" / "info.json", listener.dump());

        for (const auto& arguments : runs) {
            const auto run =
                process::run(testing::tool_command(home, arguments).env("CLAUDE_SESSION_ID", "s"));

            ASSERT_TRUE(run);
            EXPECT_EQ(run->exit_code, 1) << arguments[0] << ": " << run->standard_error;
            const auto record_name = utf8::path_text(std::filesystem::path("a") / "info.json");
            EXPECT_TRUE(testing::contains(run->standard_error, "vant " + arguments[0] + ": cannot read "))
                << run->standard_error;
            EXPECT_TRUE(testing::contains(run->standard_error, record_name + ": ")) << run->standard_error;
            EXPECT_TRUE(testing::contains(run->standard_error, said)) << run->standard_error;
            EXPECT_TRUE(testing::contains(run->standard_output, "b")) << run->standard_output;
        }
    }
}

// Others make and remove perches while a listing reads the vantery: a perch removed meanwhile is gone,
// not unreadable, and the listing is complete without it. (Under wine a directory removed while it is
// opened reads as a link that leads nowhere, which a listing cannot tell from one: see
// platform/directory.hpp.)
#ifndef _WIN32
TEST(PerchListing, LeavesOutAPerchRemovedMeanwhile) {
    testing::PrivateHome home;
    for (int i = 0; i < 10; ++i) {
        put_file(home.vantery() / ("stays-" + std::to_string(i)) / "info.json", "{}");
    }
    // Each made in place, its record written beside it and renamed into place as the tool writes one,
    // and removed in place a little later.
    std::atomic<bool> listing = true;
    std::thread others([&] {
        std::error_code ignored;
        for (int i = 0; listing; ++i) {
            const auto perch = [&](int number) {
                return home.vantery() / ("comes-and-goes-" + std::to_string(number));
            };
            put_file(perch(i) / "inbox" / "m.msg", "");
            put_file(perch(i) / "ready", "");
            put_file(perch(i) / ".info.json.new", "{}");
            std::filesystem::rename(perch(i) / ".info.json.new", perch(i) / "info.json", ignored);
            std::filesystem::remove_all(perch(i - 3), ignored);
        }
    });
    int incomplete = 0;
    for (int i = 0; i < 300; ++i) {
        PerchListing listing("list");
        listing.visit(home.environment().locations, [](const std::string&, const OpenPerch&, bool) {});
        incomplete += listing.complete() ? 0 : 1;
    }
    listing = false;
    others.join();
    EXPECT_EQ(incomplete, 0);
}
#endif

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
