/*
 * Checks is_same_file on POSIX in two ways. One suite uses paths that do not exist, so any match
 * can come only from comparing the paths as written, and each pair is tried in both argument
 * orders. The other suite uses a fixture that builds a fresh temporary tree holding two regular
 * files, and its test adds a symlink. It then checks relative spellings, `..` steps, the symlink,
 * missing files and names holding a NUL. SetUp builds the tree before each test and TearDown
 * removes it whatever the test left behind.
 */
#include "common/case_name.hpp"
#include "handoff/same_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace vant::handoff {
namespace {

namespace fs = std::filesystem;

// One table row: `name` labels the instance, and `same` is the expected answer for either order of
// `first` and `second`.
struct PathPair {
    const char* name;
    const char* first;
    const char* second;
    bool same;
};

// Lets gtest print a failing row as its two quoted paths rather than as raw bytes.
void PrintTo(const PathPair& pair, std::ostream* out) {
    *out << '"' << pair.first << "\" vs \"" << pair.second << '"';
}

// Nothing exists at these paths, so every "true" must come from comparing them as written.
class SameFileAsWritten : public testing::TestWithParam<PathPair> {};

TEST_P(SameFileAsWritten, ComparesElementsWithoutTheDisk) {
    const PathPair& pair = GetParam();
    EXPECT_EQ(is_same_file(pair.first, pair.second), pair.same);
    // The same pair in swapped order must give the same answer.
    EXPECT_EQ(is_same_file(pair.second, pair.first), pair.same);
}

// Repeated separators, a trailing separator and interior `.` elements compare equal as written. A
// leading `./` and a `..` step do not, so those pairs are expected false when nothing exists on
// disk.
INSTANTIATE_TEST_SUITE_P(
    Lookups, SameFileAsWritten,
    testing::Values(PathPair{"identical", "/some/path/vant.exe", "/some/path/vant.exe", true},
                    PathPair{"repeated_separators", "no-such-dir//sub///vant.exe", "no-such-dir/sub/vant.exe",
                             true},
                    PathPair{"trailing_separator", "/no-such-dir/sub/", "/no-such-dir/sub", true},
                    PathPair{"dot_components", "no-such-dir/./sub/.", "no-such-dir/sub", true},
                    PathPair{"leading_dot", "./no-such-dir", "no-such-dir", false},
                    PathPair{"dot_dot_component", "no-such-dir/x/../sub", "no-such-dir/sub", false},
                    PathPair{"other_directory", "/nonexistent/a/vant.exe", "/nonexistent/b/vant.exe", false},
                    PathPair{"other_file_name", "/nonexistent/a/vant.exe", "/nonexistent/a/vant", false},
                    PathPair{"absolute_and_relative", "/nonexistent/a", "nonexistent/a", false}),
    testing_support::CaseName{});

// A fresh directory of the system's temporary directory, removed with its content at the end.
class SameFileOnDisk : public testing::Test {
  protected:
    void SetUp() override {
        std::random_device entropy;
        // Two draws of random_device make the directory name unlikely to collide with another run
        // in the same temporary directory.
        root_ = fs::temp_directory_path() /
                ("vant-same-file-" + std::to_string(entropy()) + std::to_string(entropy()));
        // create_directory returns true only when it made a new directory, so an existing path
        // with this name stops the test here.
        ASSERT_TRUE(fs::create_directory(root_));
        fs::create_directory(root_ / "bin");
        // The temporary ofstream writes and closes at the end of the statement, so the file is
        // complete before the test body runs.
        std::ofstream(root_ / "bin" / "vant") << "executable";
        std::ofstream(root_ / "bin" / "other") << "executable";
    }

    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(root_, ignored);
    }

    fs::path root_;
};

// What the operating system would see of a path that holds a NUL: the text before it.
fs::path with_nul_and(const fs::path& path, const std::string& tail) {
    // The NUL stays inside the path object's native string, so the path differs from its prefix as
    // a value even though the system would read only the prefix.
    return fs::path(path.native() + std::string(1, '\0') + tail);
}

TEST_F(SameFileOnDisk, ResolvesDifferentSpellingsOfOneFile) {
    const fs::path file = root_ / "bin" / "vant";
    fs::create_symlink(file, root_ / "link");
    // The ASSERT makes sure the first case really pairs a relative spelling with the absolute one.
    const fs::path relative = fs::relative(file, fs::current_path());
    ASSERT_TRUE(relative.is_relative());

    const struct {
        fs::path first;
        fs::path second;
        bool same;
    } cases[] = {
        {relative, file, true},
        {root_ / "bin" / ".." / "bin" / "vant", file, true},
        {root_ / "link", file, true},
        {file, root_ / "bin" / "other", false},
        {file, root_ / "bin" / "missing", false},
        {root_ / "bin" / "missing", file, false},
        {root_ / "bin" / "missing" / ".." / "vant", file, false},
        {with_nul_and(file, "junk"), file, false},
        {file, with_nul_and(file, ""), false},
        {with_nul_and(file, "junk"), with_nul_and(file, "junk"), true},
    };
    // The `missing/../vant` row expects false because it passes through a name that does not
    // exist. The NUL rows expect false against the plain path but true when both sides hold the
    // same NUL path.
    for (const auto& [first, second, same] : cases) {
        EXPECT_EQ(is_same_file(first, second), same) << first << " vs " << second;
    }
}

} // namespace
} // namespace vant::handoff
