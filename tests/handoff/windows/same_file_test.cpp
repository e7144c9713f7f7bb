#include "handoff/same_file.hpp"
#include "process/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <fstream>
#include <string>

namespace vant::handoff {
namespace {

namespace fs = std::filesystem;

// Either separator counts as one; letter case counts as written, so only the disk can tell that
// `c:` and `C:` name one drive, and nothing exists at these paths.
TEST(SameFileAsWritten, TakesBothSeparatorsAlike) {
    const struct {
        const char* first;
        const char* second;
        bool same;
    } cases[] = {
        {"C:/no-such-dir/sub/vant.exe", "C:\\no-such-dir\\sub\\vant.exe", true},
        {"C:\\no-such-dir\\\\sub\\", "C:/no-such-dir/sub", true},
        {"C:\\no-such-dir\\vant.exe", "c:\\no-such-dir\\vant.exe", false},
        {"C:\\no-such-dir\\a\\vant.exe", "C:\\no-such-dir\\b\\vant.exe", false},
        {"C:\\no-such-dir\\vant.exe", "D:\\no-such-dir\\vant.exe", false},
    };
    for (const auto& [first, second, same] : cases) {
        EXPECT_EQ(is_same_file(first, second), same) << first << " vs " << second;
        EXPECT_EQ(is_same_file(second, first), same) << second << " vs " << first;
    }
}

// Every letter upper case and every separator a forward slash: `z:/x/vant.exe` against
// `Z:\x\vant.exe`, the spelling that once made the tool hand over to itself.
fs::path spelled_otherwise(const fs::path& path) {
    std::wstring text = path.native();
    for (wchar_t& c : text) {
        c = c == L'\\' ? L'/' : static_cast<wchar_t>(std::towupper(c));
    }
    return text;
}

TEST(SameFileOnDisk, IgnoresLetterCaseAndSeparatorStyle) {
    const auto root = process::TempDir::create().value();
    fs::create_directory(root.path() / "bin");
    const fs::path file = root.path() / "bin" / "vant.exe";
    std::ofstream(file) << "executable";
    std::ofstream(root.path() / "bin" / "other.exe") << "executable";

    const struct {
        fs::path first;
        fs::path second;
        bool same;
    } cases[] = {
        {spelled_otherwise(file), file, true},
        {spelled_otherwise(root.path() / "bin" / ".." / "bin" / "vant.exe"), file, true},
        {spelled_otherwise(file), root.path() / "bin" / "other.exe", false},
        {spelled_otherwise(root.path() / "bin" / "missing.exe"), file, false},
    };
    for (const auto& [first, second, same] : cases) {
        EXPECT_EQ(is_same_file(first, second), same) << first << " vs " << second;
    }
}

} // namespace
} // namespace vant::handoff
