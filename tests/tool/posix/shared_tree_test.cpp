// The tool in a vantery that others write: links planted where a perch's files belong, FIFOs where a
// file belongs, and the limits of `ulimit`. All of these are POSIX's.

#include "tool_test_support.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sys/stat.h>

namespace vant::tool {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::contains;
using testing::put_file;

// Every entry below the directory, links as themselves.
std::vector<fs::path> everything_in(const fs::path& directory) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        found.push_back(entry.path());
    }
    return found;
}

struct Home : testing::PrivateHome {
    fs::path outside = path() / "outside";

    Home() { fs::create_directories(outside); }

    // A run of the tool that ends by itself within the limit: a run that waits for ever fails.
    process::RunResult run(const std::vector<std::string>& arguments) const {
        return run(testing::tool_command(*this, arguments));
    }
    process::RunResult run(process::Command command) const {
        command.time_limit(20s);
        auto result = process::run(command);
        EXPECT_TRUE(result) << result.error().message();
        EXPECT_FALSE(result && result->timed_out) << "the tool waited for ever";
        return result ? *result : process::RunResult{};
    }
};

const std::vector<std::string> poll_p = {"poll", "p", "--once", "--pulse-interval", "0"};
const std::vector<std::string> poll_nested_q = {"poll", "q", "--parent", "p", "--once", "--pulse-interval",
                                                "0"};
const std::vector<std::string> live_start_p = {"live", "start", "p"};

struct PlantedLink {
    const char* description;
    std::function<void(const Home&)> plant;
    std::vector<std::vector<std::string>> runs;
    std::string named; // the place the error names
};

// Below the vantery no link is followed when the tool creates, moves or removes: a link where a
// perch's file or directory belongs is an error that names it, and nothing outside changes.
TEST(PlantedLinks, AreRefusedByNameAndNothingOutsideChanges) {
    const PlantedLink cases[] = {
        {"ready, to a missing file outside",
         [](const Home& home) {
             fs::create_directories(home.vantery() / "p" / "nested" / "q");
             fs::create_symlink(home.outside / "ready", home.vantery() / "p" / "ready");
             fs::create_symlink(home.outside / "ready", home.vantery() / "p" / "nested" / "q" / "ready");
         },
         {poll_p, poll_nested_q, live_start_p},
         "ready"},
        {"the perch itself, of an agent in the live-agent record",
         [](const Home& home) {
             fs::create_directories(home.vantery());
             fs::create_directory_symlink(home.outside, home.vantery() / "p");
             put_file(home.path() / ".claude" / "LIVE_AGENT_IDS.json", R"({"ids":["p"]})");
         },
         {poll_p, live_start_p, {"live", "stop", "p"}},
         "vantery/p"},
        {"nested, to a directory outside",
         [](const Home& home) {
             fs::create_directories(home.vantery() / "p");
             fs::create_directory_symlink(home.outside, home.vantery() / "p" / "nested");
         },
         {live_start_p, poll_nested_q},
         "p/nested"},
        {"the legacy psyche perch's inbox, to a directory outside",
         [](const Home& home) {
             put_file(home.outside / "message.msg", "stays outside");
             fs::create_directories(home.vantery() / "p-psyche");
             fs::create_directories(home.vantery() / "p" / "nested" / "p-psyche" / "inbox");
             fs::create_directory_symlink(home.outside, home.vantery() / "p-psyche" / "inbox");
         },
         {live_start_p},
         "p-psyche/inbox"},
    };
    for (const auto& link : cases) {
        SCOPED_TRACE(link.description);
        Home home;
        link.plant(home);
        const auto outside_before = everything_in(home.outside);

        for (const auto& arguments : link.runs) {
            const auto run = home.run(arguments);
            EXPECT_EQ(run.exit_code, 1) << arguments[0] << " " << arguments[1] << ": " << run.standard_error;
            EXPECT_TRUE(contains(run.standard_error, link.named + ": a symbolic link")) << run.standard_error;
        }
        EXPECT_EQ(everything_in(home.outside), outside_before);
    }
}

// That stop does not follow `nested` either: the ready markers beyond it stay.
TEST(PlantedLinks, LiveStopRemovesNothingBeyondALink) {
    Home home;
    ASSERT_EQ(home.run(live_start_p).exit_code, 0);
    put_file(home.outside / "p-psyche" / "ready", "");
    fs::remove_all(home.vantery() / "p" / "nested");
    fs::create_directory_symlink(home.outside, home.vantery() / "p" / "nested");

    EXPECT_EQ(home.run({"live", "stop", "--all"}).exit_code, 1);

    EXPECT_TRUE(fs::exists(home.outside / "p-psyche" / "ready"));
}

// People relocate `.qel` or the vantery with a link: the tool goes there.
TEST(PlantedLinks, QelHomeAndTheVanteryMayBeLinks) {
    for (const fs::path linked : {".qel", ".qel/vantery"}) {
        Home home;
        fs::create_directories(home.path() / linked.parent_path());
        fs::create_directory_symlink(home.outside, home.path() / linked);

        EXPECT_EQ(home.run(poll_p).exit_code, 0) << linked;
        EXPECT_EQ(home.run(live_start_p).exit_code, 0) << linked;

        const auto vantery = linked == ".qel" ? home.outside / "vantery" : home.outside;
        EXPECT_TRUE(fs::exists(vantery / "p" / "nested" / "p-psyche" / "ready")) << linked;
    }
}

// A FIFO where a file belongs is no file: opening it must not wait for its other end.
TEST(SpecialFiles, AFifoWhereAFileBelongsIsRefusedWithoutWaiting) {
    Home home;
    fs::create_directories(home.vantery() / "p" / "nested" / "q");
    for (const auto& fifo :
         {home.vantery() / "p" / "ready", home.vantery() / "p" / "nested" / "q" / "ready"}) {
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    }
    for (const auto& arguments : {poll_p, poll_nested_q, live_start_p}) {
        const auto run = home.run(arguments);
        EXPECT_EQ(run.exit_code, 1) << arguments[0];
        EXPECT_TRUE(contains(run.standard_error, "ready: not a regular file")) << run.standard_error;
    }
    EXPECT_EQ(fs::symlink_status(home.vantery() / "p" / "ready").type(), fs::file_type::fifo);

    const auto manifest = home.path() / ".claude" / "plugins" / "installed_plugins.json";
    fs::create_directories(manifest.parent_path());
    ASSERT_EQ(::mkfifo(manifest.c_str(), 0600), 0);
    EXPECT_EQ(home.run(std::vector<std::string>{"--version"}).exit_code, 0);
}

// A record's content is staged in `.<record>.<process id>` before it replaces the record.
bool is_staging_file(const std::string& name) {
    for (const std::string prefix : {".info.json.", ".LIVE_AGENT_IDS.json."}) {
        if (name.starts_with(prefix) && name.size() > prefix.size() &&
            name.find_first_not_of("0123456789", prefix.size()) == std::string::npos) {
            return true;
        }
    }
    return false;
}

// Under a file-size limit the write of a record fails: the tool says so, and leaves nothing half
// written behind.
TEST(Limits, AWriteBeyondTheFileSizeLimitIsReported) {
    for (const auto& arguments : {poll_p, live_start_p}) {
        Home home;
        const auto run = home.run(
            testing::in_shell(testing::tool_command(home, arguments), "ulimit -f 0; exec \"$0\" \"$@\""));

        EXPECT_EQ(run.exit_code, 1) << arguments[0] << ": " << run.standard_error;
        EXPECT_TRUE(contains(run.standard_error, "File too large")) << run.standard_error;
        for (const auto& entry : everything_in(home.path())) {
            EXPECT_FALSE(is_staging_file(entry.filename().string())) << entry;
        }
    }
}

// A listing that cannot read the vantery fails and says why; it never passes for an empty one.
TEST(Limits, AListingThatCannotReadTheVanteryFails) {
    Home home;
    put_file(home.vantery() / "p" / "info.json", "{}");
    const auto out_of_descriptors =
        testing::in_shell(testing::tool_command(home, {"list", "--all"}), "ulimit -n 3; exec \"$0\" \"$@\"");
    const auto long_home =
        testing::in_home(process::Command(testing::tool_exe_path()).args({"list", "--all"}),
                         home.path() / std::string(4096, 'h'));

    for (const auto& command : {out_of_descriptors, long_home}) {
        const auto run = home.run(command);
        EXPECT_EQ(run.exit_code, 1) << run.standard_error;
        EXPECT_TRUE(contains(run.standard_error, "vant list: cannot read")) << run.standard_error;
        EXPECT_FALSE(contains(run.standard_error, "No perches to show.")) << run.standard_error;
    }
}

// Out of inotify instances or watches, a poll says which limit it is, not "too many open files" or "no
// space left on device". The limits are set to nothing in a user namespace of the run's own, so that
// no other program of the user runs short.
TEST(Limits, APollOutOfInotifyLimitsSaysWhichItIs) {
    const struct {
        const char* limit;
        std::string said;
    } cases[] = {
        {"max_inotify_instances", "this user's inotify instances are all in use"},
        {"max_inotify_watches", "this user's inotify watches are all in use"},
    };
    const fs::path unshare = "/usr/bin/unshare";
    if (!fs::exists(unshare)) {
        GTEST_SKIP() << "no " << unshare << " here";
    }
    for (const auto& [limit, said] : cases) {
        Home home;
        const auto poll = testing::tool_command(home, poll_p);
        auto limited = process::Command(unshare).args(
            {"--user", "--map-root-user", "/bin/sh", "-c",
             fmt::format("echo 0 > /proc/sys/user/{} || exit 99; exec \"$0\" \"$@\"", limit),
             poll.program().string()});
        limited.args(poll.arguments());
        for (const auto& variable : poll.environment()) {
            limited.env(variable.name, variable.value);
        }

        const auto run = home.run(limited);

        if (run.exit_code == 99 || contains(run.standard_error, "unshare:")) {
            GTEST_SKIP() << "no user namespace of our own here: " << run.standard_error;
        }
        EXPECT_EQ(run.exit_code, 1) << run.standard_error;
        EXPECT_TRUE(contains(run.standard_error, said)) << run.standard_error;
    }
}

} // namespace
} // namespace vant::tool
