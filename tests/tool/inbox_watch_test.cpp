#include "tool/platform/inbox_watch.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vant::tool::platform {
namespace {

using namespace std::chrono_literals;

// What arrives until nothing more does for a moment, in order.
std::vector<std::string> arrivals(InboxWatch& watch) {
    std::vector<std::string> names;
    for (;;) {
        auto next = watch.next_arrival(std::chrono::steady_clock::now() + 200ms);
        if (!next) {
            ADD_FAILURE() << next.error().message();
            return names;
        }
        if (!*next) {
            return names;
        }
        names.push_back(**next);
    }
}

TEST(InboxWatch, ReportsMessagesThatArriveAfterItOpens) {
    testing::PrivateHome home;
    const auto inbox = home.path() / "inbox";
    testing::put_file(inbox / "before.msg", "was there");
    auto watch = InboxWatch::open(inbox);
    ASSERT_TRUE(watch) << watch.error().message();

    std::ofstream(inbox / "written.msg") << "written in place";
    testing::put_file(inbox / "renamed.msg", "finished under a hidden name, then renamed");
    std::ofstream(inbox / ".hidden") << "not a message";
    std::ofstream(inbox / "z") << "a name of one letter, in a record shorter than most";

    EXPECT_EQ(arrivals(*watch), (std::vector<std::string>{"written.msg", "renamed.msg", "z"}));
}

// The caller says why no watch could be had: the cause must be the real one.
TEST(InboxWatch, CannotOpenAMissingInboxAndSaysWhy) {
    testing::PrivateHome home;

    const auto watch = InboxWatch::open(home.path() / "no-inbox");

    ASSERT_FALSE(watch);
    EXPECT_EQ(watch.error(), std::errc::no_such_file_or_directory) << watch.error().message();
}

// More arrivals than the platform keeps of changes not yet read: Windows' buffer of 64 KiB holds a few
// hundred of these names, inotify's queue 16,384 events by default. Whatever it drops must be found again.
#ifdef _WIN32
constexpr int more_than_the_platform_keeps = 2000;
#else
constexpr int more_than_the_platform_keeps = 20000;
#endif

TEST(InboxWatch, LosesNoneOfManyMessagesThatArriveAtOnce) {
    testing::PrivateHome home;
    const auto inbox = home.path() / "inbox";
    std::filesystem::create_directories(inbox);
    auto watch = InboxWatch::open(inbox);
    ASSERT_TRUE(watch) << watch.error().message();

    std::set<std::string> sent;
    for (int i = 0; i < more_than_the_platform_keeps; ++i) {
        const auto name = "message-" + std::string(80, 'x') + "-" + std::to_string(i) + ".msg";
        std::ofstream(inbox / name) << i;
        sent.insert(name);
    }

    const auto received = arrivals(*watch);
    EXPECT_EQ(received.size(), sent.size()) << "a message was lost or reported twice";
    EXPECT_EQ(std::set<std::string>(received.begin(), received.end()), sent);
}

// An inbox removed and made again, or moved away, must not leave the watch deaf: what lands in the new
// inbox is reported, or the watch ends and says so. (Windows keeps a removed directory that is open
// until it is closed, so there the new inbox is the one watched.)
TEST(InboxWatch, NeverGoesDeafWhenTheInboxGoes) {
    const auto remade = [](const std::filesystem::path& inbox) {
        std::filesystem::remove_all(inbox);
        std::filesystem::create_directories(inbox);
    };
    const auto moved_away = [](const std::filesystem::path& inbox) {
        std::filesystem::rename(inbox, inbox.parent_path() / "old-inbox");
        std::filesystem::create_directories(inbox);
    };
    for (const auto& change : {std::function(remade), std::function(moved_away)}) {
        testing::PrivateHome home;
        const auto inbox = home.path() / "inbox";
        testing::put_file(inbox / "old.msg", "");
        auto watch = InboxWatch::open(inbox);
        ASSERT_TRUE(watch) << watch.error().message();

        change(inbox);
        std::ofstream(inbox / "new.msg") << "lands in the new inbox";

        // The deadline only ends a watch that has gone deaf, which fails here.
        const auto arrival = watch->next_arrival(std::chrono::steady_clock::now() + 20s);
        if (arrival) {
            EXPECT_EQ(*arrival, std::optional<std::string>("new.msg"));
        } else {
            EXPECT_EQ(arrival.error(), WatchProblem::inbox_gone) << arrival.error().message();
        }
    }
}

// A perch moved away, and a new one made in its place, while the watch's changes were being dropped:
// what said that it left may be lost with them, and the watch must find out all the same.
TEST(InboxWatch, EndsWhenItsPerchLeftWhileChangesWereDropped) {
    testing::PrivateHome home;
    const auto perch = home.path() / "perch";
    std::filesystem::create_directories(perch / "inbox");
    auto watch = InboxWatch::open(perch / "inbox");
    ASSERT_TRUE(watch) << watch.error().message();

    for (int i = 0; i < more_than_the_platform_keeps; ++i) {
        std::ofstream(perch / "inbox" / ("message-" + std::string(80, 'x') + "-" + std::to_string(i))) << i;
    }
    std::filesystem::rename(perch, home.path() / "moved-away");
    testing::put_file(perch / "inbox" / "new.msg", "lands in the new inbox");

    // What came before may still be reported; the deadline only ends a watch that has gone deaf.
    for (;;) {
        const auto arrival = watch->next_arrival(std::chrono::steady_clock::now() + 20s);
        if (!arrival) {
            EXPECT_EQ(arrival.error(), WatchProblem::inbox_gone) << arrival.error().message();
            break;
        }
        ASSERT_TRUE(*arrival) << "the watch went deaf";
        ASSERT_NE(**arrival, "new.msg");
    }
}

} // namespace
} // namespace vant::tool::platform
