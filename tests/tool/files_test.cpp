#include "tool/files.hpp"
#include "tool/platform/shared_file.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>

namespace vant::tool {
namespace {

TEST(ReadFile, ReadsWhatIsThereUpToTheLimit) {
    testing::PrivateHome root;
    const std::string bytes("some\0bytes", 10);
    testing::put_file(root.path() / "text", bytes);
    testing::put_file(root.path() / "empty", "");
    testing::put_file(root.path() / "larger", bytes + "!");

    EXPECT_EQ(*read_file(root.path() / "text", 10), bytes);
    EXPECT_EQ(*read_file(root.path() / "empty", 10), "");
    EXPECT_EQ(read_file(root.path() / "larger", 10).error(), std::errc::file_too_large);
}

TEST(ReadFile, TellsNoFileFromSomethingElseInItsPlace) {
    testing::PrivateHome root;
    std::filesystem::create_directories(root.path() / "directory");

    EXPECT_EQ(read_file(root.path() / "missing", 10).error(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(read_file(root.path() / "directory", 10).error(), std::errc::is_a_directory);
}

std::string rest_of(std::FILE* file) {
    std::string content(64, '\0');
    content.resize(std::fread(content.data(), 1, content.size(), file));
    return content;
}

// Others remove a ready marker or a record at any time, and replace records in one step; a file we
// hold open must not make that fail, and we go on reading what we opened. (On Windows a replace of an
// open file needs POSIX rename semantics, which need the same sharing; wine refuses to replace any
// open file, so the removal stands for both here.)
TEST(SharedFile, NeverStandsInTheWayOfARemoval) {
    testing::PrivateHome root;
    const auto record = root.path() / "info.json";
    const auto marker = root.path() / "ready";
    testing::put_file(record, "old");

    const auto reader = platform::open_for_reading(record);
    ASSERT_TRUE(reader) << reader.error().message();
    const auto appender = platform::open_for_appending(marker);
    ASSERT_TRUE(appender) << appender.error().message();

    for (const auto& path : {record, marker}) {
        std::error_code error;
        EXPECT_TRUE(std::filesystem::remove(path, error)) << path;
        EXPECT_FALSE(error) << path << ": " << error.message();
    }
    EXPECT_EQ(rest_of(reader->get()), "old");
}

} // namespace
} // namespace vant::tool
