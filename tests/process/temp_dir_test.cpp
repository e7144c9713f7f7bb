#include "handoff/same_file.hpp"
#include "process/private_access.hpp"
#include "process/process_id.hpp"
#include "process/run_directory.hpp"
#include "process/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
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

// Each lies in the one directory of this process under the system's temporary directory, which is
// named after the process and as private as they are.
TEST(TempDir, IsNewPrivateAndUniqueInThisProcesssDirectoryOfTheSystemTemporaryDirectory) {
    const TempDir first = make_temp_dir();
    const TempDir second = make_temp_dir();

    EXPECT_NE(first.path(), second.path());
    const fs::path run_directory = first.path().parent_path();
    EXPECT_EQ(run_directory.filename(), run_directory_name(current_process_identity()));
    // Windows names the temporary directory with a trailing separator, which mingw's fs::equivalent
    // cannot read (its C runtime's stat refuses it); is_same_file can.
    EXPECT_TRUE(handoff::is_same_file(run_directory.parent_path(), fs::temp_directory_path()))
        << run_directory;
    EXPECT_TRUE(testing::is_private_to_us(run_directory)) << run_directory;
    for (const TempDir* dir : {&first, &second}) {
        EXPECT_TRUE(dir->path().is_absolute());
        EXPECT_EQ(dir->path().parent_path(), run_directory);
        EXPECT_TRUE(fs::is_directory(dir->path()));
        EXPECT_TRUE(fs::is_empty(dir->path()));
        EXPECT_TRUE(testing::is_private_to_us(dir->path())) << dir->path();
    }
}

// The variable that names the system's temporary directory, first among those the system reads.
#ifdef _WIN32
constexpr const char* temporary_variable = "TMP";
#else
constexpr const char* temporary_variable = "TMPDIR";
#endif

// Sets a variable of this process's environment until dropped. GoogleTest runs one test at a time,
// so no other thread reads the environment meanwhile.
class EnvironmentOverride {
  public:
    EnvironmentOverride(const char* name, const std::string& value)
        : name_(name) {
        if (const char* before = std::getenv(name)) {
            before_ = before;
        }
        set(value.c_str());
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;
    ~EnvironmentOverride() { set(before_ ? before_->c_str() : nullptr); }

  private:
    // A null value unsets the variable.
    void set(const char* value) const {
#ifdef _WIN32
        _putenv_s(name_, value == nullptr ? "" : value);
#else
        value == nullptr ? ::unsetenv(name_) : ::setenv(name_, value, 1);
#endif
    }

    const char* name_;
    std::optional<std::string> before_;
};

// Works in another directory until dropped, as the environment override does.
class WorkingDirectoryOverride {
  public:
    explicit WorkingDirectoryOverride(const fs::path& directory)
        : before_(fs::current_path()) {
        fs::current_path(directory);
    }
    WorkingDirectoryOverride(const WorkingDirectoryOverride&) = delete;
    WorkingDirectoryOverride& operator=(const WorkingDirectoryOverride&) = delete;
    ~WorkingDirectoryOverride() {
        std::error_code ignored;
        fs::current_path(before_, ignored);
    }

  private:
    fs::path before_;
};

// The tool distrusts relative paths; a relative temporary directory must not make the test homes
// relative. The relative path here is a temporary directory of the test, seen from its parent (on
// Windows no relative path leads from the build's drive to the temporary directory's).
TEST(TempDir, IsAbsoluteUnderARelativeTemporaryDirectory) {
    const TempDir parent = make_temp_dir();
    auto made = [&] {
        const WorkingDirectoryOverride beside_it(parent.path().parent_path());
        const EnvironmentOverride relative_temporary(temporary_variable, parent.path().filename().string());
        return TempDir::create();
    }();

    ASSERT_TRUE(made) << made.error().message();
    EXPECT_TRUE(made->path().is_absolute()) << made->path();
    EXPECT_TRUE(handoff::is_same_file(made->path().parent_path().parent_path(), parent.path()))
        << made->path();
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
