#include "tool/commands/commands.hpp"
#include "tool/perch/perch.hpp"
#include "tool/platform/process.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace vant::tool {
namespace {

using testing::content_of;
using testing::put_file;

cli::LiveCommands::Start start(std::string id) {
    return {.id = std::move(id), .period = {}, .pulse_psyche = false};
}
cli::LiveCommands::Stop stop(std::string id) {
    return {.id = std::move(id), .all = false};
}

nlohmann::ordered_json record_in(const testing::PrivateHome& home) {
    return nlohmann::ordered_json::parse(content_of(home.path() / ".claude" / "LIVE_AGENT_IDS.json"));
}

TEST(LiveStart, MovesTheFlatPsychePerchIntoAnExistingNestedOneWithoutLoss) {
    testing::PrivateHome home;
    const auto flat = home.vantery() / "a-psyche";
    const auto nested = home.vantery() / "a" / "nested" / "a-psyche";
    put_file(flat / "inbox" / "from-flat.msg", "1");
    put_file(flat / "notes.md", "flat notes");
    put_file(nested / "inbox" / "from-nested.msg", "2");
    put_file(nested / "notes.md", "nested notes");

    ASSERT_EQ(run_live_start(start("a"), home.environment()), 0);

    EXPECT_FALSE(std::filesystem::exists(flat));
    EXPECT_EQ(content_of(nested / "inbox" / "from-flat.msg"), "1");
    EXPECT_EQ(content_of(nested / "inbox" / "from-nested.msg"), "2");
    EXPECT_EQ(content_of(nested / "notes.md"), "nested notes");
    EXPECT_EQ(content_of(nested / "notes.md.legacy"), "flat notes");
    EXPECT_TRUE(std::filesystem::exists(nested / "ready"));
}

// Fields that another build or program put into the moved record are not the new start's to drop.
TEST(LiveStart, KeepsTheOtherFieldsOfTheMovedPsycheRecord) {
    testing::PrivateHome home;
    put_file(home.vantery() / "a-psyche" / "info.json",
             R"({"vant_id":"a-psyche","started":"2026-05-21T00:00:00Z","mode":"poll","pid":4294967295,)"
             R"("session_id":"old","state":"psyche","notes":"keep me","project_history":["x"]})");

    ASSERT_EQ(run_live_start(start("a"), home.environment()), 0);

    auto moved =
        nlohmann::ordered_json::parse(content_of(home.vantery() / "a" / "nested" / "a-psyche" / "info.json"));
    EXPECT_EQ(moved["notes"], "keep me");
    EXPECT_EQ(moved["project_history"], nlohmann::ordered_json({"x"}));
    EXPECT_EQ(moved["session_id"], "test");
    EXPECT_EQ(moved["pid"], platform::parent_process_id());
    EXPECT_NE(moved["started"], "2026-05-21T00:00:00Z");
}

TEST(LiveStartAndStop, LeaveAConsistentVantery) {
    testing::PrivateHome home;
    put_file(home.path() / ".claude" / "LIVE_AGENT_IDS.json", R"({"ids":["b"],"last_used":"b","extra":1})");
    const auto environment = home.environment();

    ASSERT_EQ(run_live_start(start("a"), environment), 0);
    EXPECT_EQ(record_in(home).dump(), R"({"ids":["b","a"],"last_used":"a","extra":1})");
    for (const auto& perch : {home.vantery() / "a", home.vantery() / "a" / "nested" / "a-psyche"}) {
        EXPECT_TRUE(std::filesystem::exists(perch / "ready")) << perch;
        EXPECT_TRUE(std::filesystem::is_directory(perch / "inbox")) << perch;
    }

    ASSERT_EQ(run_live_stop(stop("a"), environment), 0);
    EXPECT_EQ(record_in(home).dump(), R"({"ids":["b"],"last_used":"a","extra":1})");
    for (const auto& perch : {home.vantery() / "a", home.vantery() / "a" / "nested" / "a-psyche"}) {
        EXPECT_FALSE(std::filesystem::exists(perch / "ready")) << perch;
        EXPECT_TRUE(std::filesystem::exists(perch / "info.json")) << perch;
    }
    EXPECT_EQ(run_live_stop(stop("never-started"), environment), 1);
}

// A perch that a plain poll listens at is no live agent: its listener is left alone.
TEST(LiveStop, RefusesAPerchThatWasNotStartedAsALiveAgent) {
    testing::PrivateHome home;
    const auto listener = testing::other_running_process();
    const auto perch = home.vantery() / "a";
    put_file(perch / "info.json",
             nlohmann::ordered_json{{"vant_id", "a"}, {"pid", listener.id}, {"state", "listener"}}.dump());
    put_file(perch / "ready", "");

    EXPECT_EQ(run_live_stop(stop("a"), home.environment()), 1);
    EXPECT_EQ(run_live_stop({.id = "a", .all = true}, home.environment()), 1);

    EXPECT_TRUE(std::filesystem::exists(perch / "ready"));
}

// "Stopped" is said once the record no longer holds the agent, not before: a record that cannot be
// saved (here a directory stands where its new content is written first) keeps the agent, and the
// command fails without a word of it stopped.
TEST(LiveStop, SaysStoppedOnlyOnceTheRecordIsSaved) {
    testing::PrivateHome home;
    ASSERT_EQ(run_live_start(start("a"), home.environment()), 0);
    std::filesystem::create_directories(
        home.path() / ".claude" / (".LIVE_AGENT_IDS.json." + std::to_string(platform::current_process_id())));

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run_live_stop(stop("a"), home.environment()), 1);
    std::fflush(stdout);
    const auto said = ::testing::internal::GetCapturedStdout();

    EXPECT_FALSE(testing::contains(said, "stopped")) << said;
    EXPECT_EQ(record_in(home)["ids"], nlohmann::ordered_json({"a"}));
}

// A record larger than its readers take would lock every later run out of it, `live stop` too: the
// start that would grow it that far is refused before anything is made.
TEST(LiveStart, RefusesToGrowTheRecordPastWhatCanBeReadBack) {
    testing::PrivateHome home;
    const auto record_file = home.path() / ".claude" / "LIVE_AGENT_IDS.json";
    const std::size_t readable = 1 << 20;
    const std::string frame = R"({"ids":["b"],"last_used":"b","padding":""})";
    const std::string record = R"({"ids":["b"],"last_used":"b","padding":")" +
                               std::string(readable - 300 - frame.size(), 'x') + R"("})";
    put_file(record_file, record);
    const std::string id(200, 'a');

    EXPECT_EQ(run_live_start(start(id), home.environment()), 1);

    EXPECT_EQ(content_of(record_file), record);
    EXPECT_FALSE(std::filesystem::exists(home.vantery() / id));
    EXPECT_EQ(run_live_stop({.id = {}, .all = true}, home.environment()), 0);
    EXPECT_EQ(record_in(home)["ids"], nlohmann::ordered_json::array());
}

// Other programs write the record: an id in it that is no agent id must not lead out of the vantery.
TEST(LiveStop, SkipsRecordedIdsThatAreNoAgentIds) {
    testing::PrivateHome home;
    const auto environment = home.environment();
    ASSERT_EQ(run_live_start(start("a"), environment), 0);
    const auto outside = home.path() / "outside";
    put_file(outside / "ready", "");
    put_file(home.path() / ".qel" / "outside" / "ready", "");
    const nlohmann::ordered_json ids = {outside.string(), "../outside", "a"};
    put_file(home.path() / ".claude" / "LIVE_AGENT_IDS.json", nlohmann::ordered_json{{"ids", ids}}.dump());

    EXPECT_EQ(run_live_stop({.id = {}, .all = true}, environment), 0);

    EXPECT_TRUE(std::filesystem::exists(outside / "ready"));
    EXPECT_TRUE(std::filesystem::exists(home.path() / ".qel" / "outside" / "ready"));
    EXPECT_FALSE(std::filesystem::exists(home.vantery() / "a" / "ready"));
    EXPECT_EQ(record_in(home)["ids"], nlohmann::ordered_json({outside.string(), "../outside"}));
}

TEST(LiveStart, RefusesASessionIdThatIsNotUtf8BeforeMakingAPerch) {
    testing::PrivateHome home;
    auto environment = home.environment();
    environment.session_id = "\xff";

    EXPECT_EQ(run_live_start(start("a"), environment), 2);
    EXPECT_FALSE(std::filesystem::exists(home.path() / ".qel"));
}

// A record that cannot be read, or could not be written back (JSON nested too deep), stays as it is.
TEST(LiveStartAndStop, LeaveARecordTheyCannotReadAsItIs) {
    const std::string records[] = {
        "not a record",
        R"({"ids":[],"x":)" + testing::nested_arrays(60'000) + "}",
    };
    for (const auto& text : records) {
        testing::PrivateHome home;
        const auto record = home.path() / ".claude" / "LIVE_AGENT_IDS.json";
        put_file(record, text);

        EXPECT_EQ(run_live_start(start("a"), home.environment()), 1);
        EXPECT_EQ(run_live_stop({.id = {}, .all = true}, home.environment()), 1);
        EXPECT_EQ(content_of(record), text);
        EXPECT_FALSE(std::filesystem::exists(home.vantery() / "a"));
    }
}

// A start that fails halfway leaves no agent that shows online without being in the record, where a
// stop of all agents would never reach it: it takes back what it marked, and the record stays as it was.
TEST(LiveStart, ThatFailsLeavesNoHalfAgent) {
    const struct {
        const char* description;
        std::string id;
        std::function<void(const testing::PrivateHome&)> prepare;
    } cases[] = {
        {"a file where nested/ belongs", "a",
         [](const testing::PrivateHome& home) { put_file(home.vantery() / "a" / "nested", "in the way"); }},
        {"a file where the psyche perch belongs", "a",
         [](const testing::PrivateHome& home) {
             put_file(home.vantery() / "a" / "nested" / "a-psyche", "in the way");
         }},
    };
    for (const auto& [description, id, prepare] : cases) {
        SCOPED_TRACE(description);
        testing::PrivateHome home;
        const auto record_file = home.path() / ".claude" / "LIVE_AGENT_IDS.json";
        const std::string record = R"({"ids":["b"],"last_used":"b"})";
        put_file(record_file, record);
        prepare(home);

        EXPECT_EQ(run_live_start(start(id), home.environment()), 1);

        EXPECT_EQ(content_of(record_file), record);
        const auto perches = vantery_perches(home.environment().locations);
        ASSERT_TRUE(perches) << perches.error().message();
        for (const auto& [name, perch] : perches->perches) {
            EXPECT_FALSE(perch.open(platform::Creation::open_existing)->is_online().value()) << name;
        }
    }
}

} // namespace
} // namespace vant::tool
