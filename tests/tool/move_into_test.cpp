/*
 * Tests `move_into`, which moves a named entry from one opened directory into another under a
 * given name. The helper opens the existing root as the source and makes `a/nested` as the target,
 * then moves `a-psyche` across. When the target name is free, the whole tree moves and the source
 * is gone. When it is taken, the contents merge. Files with no clash land as they are, and the
 * target's file keeps its name on a clash. The moved file then takes the first free name of
 * `.legacy` or `.legacy.2`.
 */
#include "tool/perch/move_into.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>

namespace vant::tool {
namespace {

using testing::content_of;
using testing::put_file;

// Moves `<root>/a-psyche` to `<root>/a/nested/a-psyche`, as the start of a live agent does.
Outcome move_flat_into_nested(const std::filesystem::path& root) {
    const auto from = platform::Directory::open(root, platform::Creation::open_existing);
    // `make_if_missing` makes `a/nested` so the target directory exists; `a/nested/a-psyche`
    // itself is not made here, which is what the first test relies on.
    const auto to = platform::Directory::open(root / "a" / "nested", platform::Creation::make_if_missing);
    return move_into(from.value(), "a-psyche", to.value(), "a-psyche");
}

TEST(MoveInto, MovesTheWholeDirectoryWhenTheTargetIsFree) {
    testing::PrivateHome root;
    const auto flat = root.path() / "a-psyche";
    const auto nested = root.path() / "a" / "nested" / "a-psyche";
    put_file(flat / "info.json", "flat");
    put_file(flat / "inbox" / "one.msg", "1");

    ASSERT_TRUE(move_flat_into_nested(root.path()));

    EXPECT_FALSE(std::filesystem::exists(flat));
    EXPECT_EQ(content_of(nested / "info.json"), "flat");
    EXPECT_EQ(content_of(nested / "inbox" / "one.msg"), "1");
}

TEST(MoveInto, MergesIntoAnExistingDirectoryWithoutLosingAFile) {
    testing::PrivateHome root;
    const auto flat = root.path() / "a-psyche";
    const auto nested = root.path() / "a" / "nested" / "a-psyche";
    put_file(flat / "info.json", "flat");
    put_file(flat / "inbox" / "one.msg", "1");
    put_file(flat / "inbox" / "both.msg", "flat copy");
    put_file(nested / "info.json", "nested");
    put_file(nested / "inbox" / "two.msg", "2");
    put_file(nested / "inbox" / "both.msg", "nested copy");
    // This older `.legacy` copy takes the first name, so the flat copy must go to `.legacy.2`, as
    // checked at the end.
    put_file(nested / "inbox" / "both.msg.legacy", "an older legacy copy");

    ASSERT_TRUE(move_flat_into_nested(root.path()));

    EXPECT_FALSE(std::filesystem::exists(flat));
    // On a clash the nested record keeps its name and content, and the flat one is kept beside it
    // rather than lost.
    EXPECT_EQ(content_of(nested / "info.json"), "nested");
    EXPECT_EQ(content_of(nested / "info.json.legacy"), "flat");
    EXPECT_EQ(content_of(nested / "inbox" / "one.msg"), "1");
    EXPECT_EQ(content_of(nested / "inbox" / "two.msg"), "2");
    EXPECT_EQ(content_of(nested / "inbox" / "both.msg"), "nested copy");
    EXPECT_EQ(content_of(nested / "inbox" / "both.msg.legacy"), "an older legacy copy");
    EXPECT_EQ(content_of(nested / "inbox" / "both.msg.legacy.2"), "flat copy");
}

} // namespace
} // namespace vant::tool
