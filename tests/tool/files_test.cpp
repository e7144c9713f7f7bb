#include "tool/files.hpp"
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

} // namespace
} // namespace vant::tool
