#include "tool/files.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>

namespace vant::tool {
namespace {

TEST(ReadFile, ReadsWhatIsThereAndNothingWhereNoFileIs) {
    testing::PrivateHome root;
    const std::string bytes("some\0bytes", 10);
    testing::put_file(root.path() / "text", bytes);
    testing::put_file(root.path() / "empty", "");
    std::filesystem::create_directories(root.path() / "directory");

    EXPECT_EQ(read_file(root.path() / "text"), bytes);
    EXPECT_EQ(read_file(root.path() / "empty"), "");
    EXPECT_EQ(read_file(root.path() / "directory"), std::nullopt);
    EXPECT_EQ(read_file(root.path() / "missing"), std::nullopt);
}

} // namespace
} // namespace vant::tool
