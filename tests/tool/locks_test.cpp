// The locks behind the tool's claims (the live-agent record, a perch's one listener): whoever may
// open one may hold it for ever, so they are their owner's alone, and a lock held too long is named.

#include "file_access.hpp"
#include "tool/live_agent_record.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace vant::tool {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::contains;

// The lock at `path`, held by this process (apart from any run of the tool) while the value lives.
platform::File held_lock(const fs::path& path) {
    auto directory = platform::Directory::open(path.parent_path(), platform::Creation::make_if_missing);
    auto lock = directory.value().file(path.filename(), platform::FileOpening::lock);
    EXPECT_TRUE(lock.value().lock().value());
    return std::move(*lock);
}

// Older builds made them open to all on POSIX, where they are narrowed once the tool opens them; on
// Windows such a lock kept the access list of its directory, which a user's profile keeps private.
TEST(Locks, AreOpenToTheirOwnerAlone) {
#ifdef _WIN32
    const bool older_builds_made_them_cases[] = {false};
#else
    const bool older_builds_made_them_cases[] = {false, true};
#endif
    for (const bool older_builds_made_them : older_builds_made_them_cases) {
        SCOPED_TRACE(older_builds_made_them ? "made open to all" : "made afresh");
        testing::PrivateHome home;
        const fs::path locks[] = {home.path() / ".claude" / ".LIVE_AGENT_IDS.json.lock",
                                  home.vantery() / "b" / ".listener.lock"};
        if (older_builds_made_them) {
            for (const auto& lock : locks) {
                testing::put_file(lock, "");
                fs::permissions(lock, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::others_read);
                ASSERT_FALSE(testing::is_owner_only(lock));
            }
        }

        for (const std::vector<std::string>& arguments : {std::vector<std::string>{"live", "start", "a"},
                                                          {"poll", "b", "--once", "--pulse-interval", "0"}}) {
            const auto run = process::run(testing::tool_command(home, arguments));
            ASSERT_TRUE(run && run->exit_code == 0) << (run ? run->standard_error : run.error().message());
        }

        for (const auto& lock : locks) {
            EXPECT_TRUE(testing::is_owner_only(lock)) << lock;
        }
    }
}

TEST(LiveAgentRecord, AWaitForItsHeldLockEndsAndNamesTheLock) {
    testing::PrivateHome home;
    const auto locations = home.environment().locations;
    const auto lock_path = home.path() / ".claude" / ".LIVE_AGENT_IDS.json.lock";
    std::optional held(held_lock(lock_path));

    const auto began = std::chrono::steady_clock::now();
    const auto record = LiveAgentRecord::hold(locations, 200ms);
    EXPECT_GE(std::chrono::steady_clock::now() - began, 200ms);
    ASSERT_FALSE(record);
    EXPECT_TRUE(contains(record.error(), "another process has held its lock " +
                                             utf8::printable_path(lock_path) + " for 0.2 s"))
        << record.error();

    held.reset();
    EXPECT_TRUE(LiveAgentRecord::hold(locations, 200ms));
}

// With its lock taken, a perch is polled already, even where its record names nobody that runs: the
// refusal names the lock, so that its holder can be found.
TEST(Poll, ThatFindsTheListenerLockHeldNamesIt) {
    testing::PrivateHome home;
    const auto lock_path = home.vantery() / "a" / ".listener.lock";
    const auto held = held_lock(lock_path);

    const auto run =
        process::run(testing::tool_command(home, {"poll", "a", "--once", "--pulse-interval", "0"}));

    ASSERT_TRUE(run) << run.error().message();
    EXPECT_EQ(run->exit_code, 1);
    EXPECT_EQ(run->standard_error, "DUPLICATE: a is already polled by another process, which holds " +
                                       utf8::printable_path(lock_path) + "\n");
}

} // namespace
} // namespace vant::tool
