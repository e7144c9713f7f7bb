#include "tool/files.hpp"
#include "tool/platform/process.hpp"
#include "tool_test_support.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vant::tool {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::Creation;
using platform::Directory;
using testing::content_of;
using testing::put_file;

Directory open_directory(const fs::path& path) {
    return Directory::open(path, Creation::make_if_missing).value();
}

TEST(ReadFile, ReadsWhatIsThereUpToTheLimit) {
    testing::PrivateHome root;
    const std::string bytes("some\0bytes", 10);
    put_file(root.path() / "text", bytes);
    put_file(root.path() / "empty", "");
    put_file(root.path() / "larger", bytes + "!");

    EXPECT_EQ(*read_file(root.path() / "text", 10), bytes);
    EXPECT_EQ(*read_file(root.path() / "empty", 10), "");
    EXPECT_EQ(read_file(root.path() / "larger", 10).error().code, std::errc::file_too_large);
    EXPECT_EQ(*read_file(open_directory(root.path()), "text", 10), bytes);
}

TEST(ReadFile, TellsNoFileFromSomethingElseInItsPlace) {
    testing::PrivateHome root;
    fs::create_directories(root.path() / "directory");
    const auto directory = open_directory(root.path());

    EXPECT_EQ(read_file(root.path() / "missing", 10).error().code, std::errc::no_such_file_or_directory);
    EXPECT_EQ(read_file(directory, "missing", 10).error().code, std::errc::no_such_file_or_directory);
    EXPECT_EQ(read_file(root.path() / "directory", 10).error().code, std::errc::is_a_directory);
    EXPECT_EQ(read_file(directory, "directory", 10).error().code, std::errc::is_a_directory);
}

// Others remove a ready marker or a record at any time, and replace records in one step; a file we
// hold open must not make that fail, and we go on reading what we opened. (On Windows a replace of an
// open file needs POSIX rename semantics, which need the same sharing; wine refuses to replace any
// open file, so the removal stands for both here.)
TEST(SharedFile, NeverStandsInTheWayOfARemoval) {
    testing::PrivateHome root;
    const auto record = root.path() / "info.json";
    const auto marker = root.path() / "ready";
    put_file(record, "old");
    const auto directory = open_directory(root.path());

    auto reader = platform::File::open_for_reading(record);
    ASSERT_TRUE(reader) << reader.error().message();
    auto reader_below = directory.file("info.json", platform::FileOpening::existing);
    ASSERT_TRUE(reader_below) << reader_below.error().message();
    const auto made = directory.file("ready", platform::FileOpening::made_if_missing);
    ASSERT_TRUE(made) << made.error().message();

    for (const auto& path : {record, marker}) {
        std::error_code error;
        EXPECT_TRUE(fs::remove(path, error)) << path;
        EXPECT_FALSE(error) << path << ": " << error.message();
    }
    EXPECT_EQ(reader->read_all(10).value(), "old");
    EXPECT_EQ(reader_below->read_all(10).value(), "old");
}

// A tree deeper than any path can name: 250 levels of 20 characters. Each level holds a file and the
// next; a new level is made beside the tree, which then moves into it, so that no path made here is
// longer than two levels below `top`.
void put_deep_tree(const fs::path& top) {
    const std::string level = "level-of-a-deep-tree";
    fs::create_directories(top / level);
    for (int depth = 1; depth < 250; ++depth) {
        put_file(top / "next" / "message.msg", std::to_string(depth));
        fs::rename(top / level, top / "next" / level);
        fs::rename(top / "next", top / level);
    }
}

// However deep the tree, it goes, with a few directories open at a time and no path longer than a few
// names.
TEST(RemoveTree, RemovesATreeOfAnyDepth) {
    testing::PrivateHome root;
    put_deep_tree(root.path() / "tree" / "inbox");

    const auto removed = remove_tree(open_directory(root.path() / "tree"), "inbox");

    ASSERT_TRUE(removed) << removed.error().message();
    EXPECT_TRUE(fs::is_empty(root.path() / "tree"));
}

fs::path staging_of(const fs::path& file, std::uint64_t process) {
    return file.parent_path() / fmt::format(".{}.{}", file.filename().string(), process);
}

// The file beside the record that a write stages its content in is made afresh: whatever stands under
// that name (left by an ended process that had this process's id) is never written through.
TEST(WriteFileAtomically, WritesThroughNothingUnderItsStagingName) {
    testing::PrivateHome root;
    const auto record = root.path() / "tree" / "info.json";
    const auto own_staging = staging_of(record, platform::current_process_id());
    const auto outside = root.path() / "outside";
    put_file(outside, "outside");
#ifdef _WIN32
    put_file(own_staging, "left by an ended process");
#else
    fs::create_directories(record.parent_path());
    fs::create_symlink(outside, own_staging);
#endif

    ASSERT_TRUE(write_file_atomically(open_directory(record.parent_path()), "info.json", "new"));

    EXPECT_EQ(content_of(record), "new");
    EXPECT_EQ(content_of(outside), "outside");
    EXPECT_FALSE(fs::exists(fs::symlink_status(own_staging)));
}

// A run that was killed while it wrote leaves its staging file; the next write removes it once that
// run is gone, and leaves alone what a run still going is writing.
TEST(WriteFileAtomically, RemovesWhatEndedRunsLeftBehind) {
    testing::PrivateHome root;
    const auto record = root.path() / "info.json";
    const auto running = testing::other_running_process();
    const auto ended = staging_of(record, testing::ended_process_id());
    const auto still_written = staging_of(record, running.id);
    const auto other_file = staging_of(root.path() / "other.json", testing::ended_process_id());
    for (const auto& path : {ended, still_written, other_file}) {
        put_file(path, "half");
    }

    ASSERT_TRUE(write_file_atomically(open_directory(root.path()), "info.json", "new"));

    EXPECT_EQ(content_of(record), "new");
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_TRUE(fs::exists(still_written));
    EXPECT_TRUE(fs::exists(other_file));
}

// A reader sees the old record or the new one, never the size of one with the bytes of the other,
// however the writes and reads of others fall.
TEST(WriteFileAtomically, ReadersNeverSeeATornRecord) {
    testing::PrivateHome root;
    const std::string contents[] = {"short", std::string(4000, 'l')};
    put_file(root.path() / "record", contents[0]);
    std::atomic<bool> reading = true;
    std::atomic<int> replaced = 0;
    std::thread writer([&] {
        const auto directory = open_directory(root.path());
        for (int i = 0; reading; ++i) {
            // Wine refuses to replace a file that another handle holds open; the next round tries again.
            replaced += write_file_atomically(directory, "record", contents[i % 2]) ? 1 : 0;
        }
    });
    const auto directory = open_directory(root.path());
    int torn = 0;
    for (int i = 0; i < 3000 && torn == 0; ++i) {
        const auto read = read_file(directory, "record", 1 << 20);
        torn += read && *read != contents[0] && *read != contents[1] ? 1 : 0;
    }
    reading = false;
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(replaced, 0);
}

// A directory moved away while it is open, and another one made under its name: what is done through
// the open directory happens in it, or (where the system can only act by name) not at all, never in
// the one that took its name.
TEST(MovedDirectory, ActsInItselfOrNotAtAll) {
    testing::PrivateHome root;
    put_file(root.path() / "perch" / "ready", "");
    const auto directory = open_directory(root.path() / "perch");
    fs::rename(root.path() / "perch", root.path() / "moved");
    put_file(root.path() / "perch" / "ready", "the new perch's");

    const auto removed = remove_file(directory, "ready");
    const auto written = write_file_atomically(directory, "info.json", "record");

    EXPECT_EQ(content_of(root.path() / "perch" / "ready"), "the new perch's");
    EXPECT_FALSE(fs::exists(root.path() / "perch" / "info.json"));
    EXPECT_EQ(fs::exists(root.path() / "moved" / "ready"), !removed);
    EXPECT_EQ(content_of(root.path() / "moved" / "info.json"), written ? "record" : "<missing>");
}

#ifndef _WIN32
// Below the root, a link stands where a directory or file belongs is refused by name, and nothing at
// its target changes; the root itself may be reached through links.
TEST(OpenBelow, FollowsLinksToTheRootAndNoneBelowIt) {
    testing::PrivateHome root;
    const auto outside = root.path() / "outside";
    fs::create_directories(outside);
    fs::create_directories(root.path() / "real-root" / "a");
    fs::create_directory_symlink(root.path() / "real-root", root.path() / "root");
    fs::create_directory_symlink(outside, root.path() / "real-root" / "a" / "nested");

    const auto through_root = open_below(root.path() / "root", "a", Creation::open_existing);
    ASSERT_TRUE(through_root) << through_root.error().message();
    const auto linked =
        open_below(root.path() / "root", fs::path("a") / "nested" / "p", Creation::make_if_missing);

    ASSERT_FALSE(linked);
    EXPECT_EQ(linked.error().code, platform::FileProblem::symbolic_link);
    EXPECT_EQ(linked.error().path, root.path() / "root" / "a" / "nested");
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST(RemoveTree, RemovesALinkInsideAndNothingItPointsTo) {
    testing::PrivateHome root;
    const auto inbox = root.path() / "tree" / "inbox";
    put_file(root.path() / "outside" / "keep.msg", "keep");
    put_file(inbox / "one.msg", "1");
    fs::create_directories(inbox / "a" / "b");
    fs::create_directory_symlink(root.path() / "outside", inbox / "link");
    fs::create_directory_symlink(root.path() / "outside", inbox / "a" / "b" / "link");

    ASSERT_TRUE(remove_tree(open_directory(root.path() / "tree"), "inbox"));

    EXPECT_FALSE(fs::exists(inbox));
    EXPECT_EQ(content_of(root.path() / "outside" / "keep.msg"), "keep");
}

// `poll --setup` resets an inbox that holds a tree far deeper than the descriptors it may open.
TEST(RemoveTree, ResetsAnInboxOfAnyDepthWithFewDescriptors) {
    testing::PrivateHome home;
    const auto inbox = home.vantery() / "p" / "inbox";
    put_deep_tree(inbox);
    const auto setup = testing::tool_command(home, {"poll", "p", "--setup", "--pulse-interval", "0"});

    const auto run =
        process::run(testing::in_shell(setup, "ulimit -n 32; exec \"$0\" \"$@\"").time_limit(60s));

    ASSERT_TRUE(run);
    EXPECT_EQ(run->exit_code, 0) << run->standard_error;
    EXPECT_TRUE(fs::is_empty(inbox));
}

// Opening never waits for the other end of a FIFO; the open file then shows it is no regular file.
TEST(ReadFile, RefusesAFifoWithoutWaitingForIt) {
    testing::PrivateHome root;
    ASSERT_EQ(::mkfifo((root.path() / "fifo").c_str(), 0600), 0);

    EXPECT_EQ(read_file(root.path() / "fifo", 10).error().code, platform::FileProblem::not_a_regular_file);
    EXPECT_EQ(touch(open_directory(root.path()), "fifo").error().code,
              platform::FileProblem::not_a_regular_file);
}
#endif

} // namespace
} // namespace vant::tool
