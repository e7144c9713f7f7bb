/*
 * Tests environment_block, which builds a Windows environment block from our own environment with
 * the given variables set and others removed. The block is a run of NUL-terminated "name=value"
 * entries ended by an empty entry. The helpers split the block into entries and find those with a
 * given name, ignoring letter case. The tests check that a set replaces an inherited variable
 * whatever its case, and that a removal takes an inherited one out. They also check that our own
 * environment stays unchanged and that the block is sorted by name.
 */
#include "support/windows/environment_block.hpp"
#include "support/windows/wide_text.hpp"

#include <gtest/gtest.h>

#include <windows.h>
#include <string>
#include <vector>

namespace vant::windows {
namespace {

std::vector<std::wstring> entries_of(const std::wstring& block) {
    std::vector<std::wstring> entries;
    // Each entry runs to its NUL, and the next one starts one past it. The loop stops at the empty
    // entry; if that is missing, block.at throws rather than read past the end.
    for (std::size_t at = 0; block.at(at) != L'\0'; at += entries.back().size() + 1) {
        entries.emplace_back(block.c_str() + at);
    }
    return entries;
}

std::vector<std::wstring> entries_named(const std::wstring& block, const std::wstring& name) {
    std::vector<std::wstring> named;
    for (const std::wstring& entry : entries_of(block)) {
        // Compares the entry's first name.size()+1 characters with "name=", ignoring case. The min
        // keeps the length within shorter entries. For PATH, "path=C:\only" matches, while
        // "PATHEXT=..." differs at the fifth character.
        if (CompareStringOrdinal(entry.c_str(), static_cast<int>(std::min(entry.size(), name.size() + 1)),
                                 (name + L"=").c_str(), static_cast<int>(name.size() + 1),
                                 TRUE) == CSTR_EQUAL) {
            named.push_back(entry);
        }
    }
    return named;
}

TEST(EnvironmentBlock, SetsChangesOnTopOfOurOwnEnvironmentWhateverTheLetterCase) {
    const std::wstring block = environment_block({{"path", "C:\\only"},
                                                  {"VANT_BLOCK_TEST", "first"},
                                                  {"vant_block_test", "caf\xC3\xA9 = \xE4\xB8\xAD"}});

    // Setting the same name twice in different cases leaves one entry, with the last call's
    // spelling and value.
    EXPECT_EQ(entries_named(block, L"PATH"), std::vector<std::wstring>{L"path=C:\\only"});
    EXPECT_EQ(entries_named(block, L"VANT_BLOCK_TEST"),
              std::vector<std::wstring>{L"vant_block_test=caf\u00e9 = \u4e2d"});
    EXPECT_EQ(entries_named(block, L"SystemRoot").size(), 1U) << "an inherited variable went missing";
    EXPECT_EQ(GetEnvironmentVariableW(L"VANT_BLOCK_TEST", nullptr, 0), 0U) << "our own environment changed";
}

TEST(EnvironmentBlock, LeavesOutTheVariablesRemovedWhateverTheLetterCaseUnlessChanged) {
    const std::vector<std::string> removed = {"userprofile", "PATH", "VANT_BLOCK_NEVER_SET"};
    // "Path" is set although "PATH" is removed: a set wins over a removal whatever the case.
    const std::wstring block = environment_block({{"Path", "C:\\only"}}, removed);

    EXPECT_TRUE(entries_named(block, L"USERPROFILE").empty());
    EXPECT_EQ(entries_named(block, L"PATH"), std::vector<std::wstring>{L"Path=C:\\only"});
    EXPECT_EQ(entries_named(block, L"SystemRoot").size(), 1U) << "an inherited variable went missing";
    EXPECT_NE(GetEnvironmentVariableW(L"USERPROFILE", nullptr, 0), 0U) << "our own environment changed";
}

TEST(EnvironmentBlock, IsSortedByNameAndEndsWithAnEmptyEntry) {
    const std::wstring block = environment_block({{"ZZ_VANT_LAST", "1"}, {"aa_vant_first", "2"}});

    ASSERT_GE(block.size(), 2U);
    // The last two characters are the final entry's terminating NUL and the empty entry that ends
    // the block.
    EXPECT_EQ(block.substr(block.size() - 2), std::wstring(2, L'\0'));
    const auto entries = entries_of(block);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        // The search for '=' starts at index 1, so a name that itself begins with '=' keeps that
        // character.
        const auto name = [](const std::wstring& entry) { return entry.substr(0, entry.find(L'=', 1)); };
        // Compared ignoring case, no name may sort after the one that follows it; equal neighbours
        // are allowed.
        EXPECT_NE(CompareStringOrdinal(name(entries[i - 1]).c_str(), -1, name(entries[i]).c_str(), -1, TRUE),
                  CSTR_GREATER_THAN)
            << utf8_from_wide(entries[i - 1]) << " before " << utf8_from_wide(entries[i]);
    }
}

} // namespace
} // namespace vant::windows
