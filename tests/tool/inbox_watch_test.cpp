#include "tool/platform/inbox_watch.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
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

    EXPECT_EQ(arrivals(*watch), (std::vector<std::string>{"written.msg", "renamed.msg"}));
}

// The caller says why no watch could be had: the cause must be the real one.
TEST(InboxWatch, CannotOpenAMissingInboxAndSaysWhy) {
    testing::PrivateHome home;

    const auto watch = InboxWatch::open(home.path() / "no-inbox");

    ASSERT_FALSE(watch);
    EXPECT_EQ(watch.error(), std::errc::no_such_file_or_directory) << watch.error().message();
}

// More arrivals than the platform's buffer of changes holds: whatever it drops must be found again.
TEST(InboxWatch, LosesNoneOfManyMessagesThatArriveAtOnce) {
    testing::PrivateHome home;
    const auto inbox = home.path() / "inbox";
    std::filesystem::create_directories(inbox);
    auto watch = InboxWatch::open(inbox);
    ASSERT_TRUE(watch) << watch.error().message();

    std::set<std::string> sent;
    for (int i = 0; i < 2000; ++i) {
        const auto name = "message-" + std::string(80, 'x') + "-" + std::to_string(i) + ".msg";
        std::ofstream(inbox / name) << i;
        sent.insert(name);
    }

    const auto received = arrivals(*watch);
    EXPECT_EQ(received.size(), sent.size()) << "a message was lost or reported twice";
    EXPECT_EQ(std::set<std::string>(received.begin(), received.end()), sent);
}

} // namespace
} // namespace vant::tool::platform
