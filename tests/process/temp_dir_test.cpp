#include "process/private_access.hpp"
#include "process/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace vant::process {
namespace {

namespace fs = std::filesystem;

TempDir make_temp_dir() {
    auto made = TempDir::create();
    EXPECT_TRUE(made) << made.error().message();
    return std::move(made).value();
}

void fill(const fs::path& directory) {
    fs::create_directories(directory / "nested" / "deeper");
    std::ofstream(directory / "nested" / "deeper" / "file") << "content";
}

TEST(TempDir, IsNewPrivateAndUniqueInTheSystemTemporaryDirectory) {
    const TempDir first = make_temp_dir();
    const TempDir second = make_temp_dir();

    EXPECT_NE(first.path(), second.path());
    for (const TempDir* dir : {&first, &second}) {
        EXPECT_TRUE(dir->path().is_absolute());
        EXPECT_TRUE(fs::equivalent(dir->path().parent_path(), fs::temp_directory_path())) << dir->path();
        EXPECT_TRUE(fs::is_directory(dir->path()));
        EXPECT_TRUE(fs::is_empty(dir->path()));
        EXPECT_TRUE(testing::is_private_to_us(dir->path())) << dir->path();
    }
}

// The tool distrusts relative paths; a relative TMPDIR must not make the test homes relative. The
// relative TMPDIR here leads into a temporary directory of the test, so nothing lands elsewhere.
TEST(TempDir, IsAbsoluteUnderARelativeTemporaryDirectory) {
    const TempDir parent = make_temp_dir();
    const fs::path relative = fs::relative(parent.path());
    ASSERT_TRUE(relative.is_relative()) << relative;
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before == nullptr ? "" : before;
    ::setenv("TMPDIR", relative.c_str(), 1);
    auto made = TempDir::create();
    before == nullptr ? ::unsetenv("TMPDIR") : ::setenv("TMPDIR", saved.c_str(), 1);

    ASSERT_TRUE(made) << made.error().message();
    EXPECT_TRUE(made->path().is_absolute()) << made->path();
    EXPECT_EQ(made->path().parent_path(), parent.path());
}

TEST(TempDir, ReleaseRemovesEverythingInIt) {
    fs::path path;
    {
        const TempDir dir = make_temp_dir();
        path = dir.path();
        fill(path);
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(TempDir, OnlyTheLastOwnerRemovesIt) {
    TempDir moved_from = make_temp_dir();
    const fs::path path = moved_from.path();
    {
        const TempDir owner = std::move(moved_from);
        EXPECT_EQ(owner.path(), path);
        EXPECT_TRUE(moved_from.path().empty());
    }
    EXPECT_FALSE(fs::exists(path));

    TempDir replaced = make_temp_dir();
    const fs::path replaced_path = replaced.path();
    TempDir taken = make_temp_dir();
    const fs::path taken_path = taken.path();
    replaced = std::move(taken);
    EXPECT_FALSE(fs::exists(replaced_path));
    EXPECT_TRUE(fs::exists(taken_path));
    EXPECT_EQ(replaced.path(), taken_path);
}

} // namespace
} // namespace vant::process
