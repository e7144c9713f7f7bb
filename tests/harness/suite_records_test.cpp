// The suite's records must point at the names of their tests in the suite's source file: the
// listing that tools read shows these places.

#include "vant_tests.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace vant::suite {
namespace {

// Returns the lines without their line ends; an unreadable file gives an empty vector, which the
// tests reject before use.
std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(SuiteRecords, PointAtTheirNamesInTheSuiteFile) {
    const std::vector<std::string> lines =
        lines_of(std::filesystem::path(VANT_PROJECT_ROOT) / "suite/vant_tests.cpp");
    ASSERT_FALSE(lines.empty());

    for (const harness::TestCase* test : all_tests()) {
        SCOPED_TRACE(std::string(test->name));
        EXPECT_EQ(test->source_file, "suite/vant_tests.cpp");
        EXPECT_EQ(test->end_line, test->start_line);
        // Columns count from 1, and end_column is one past the name: for "TC(foo," the name foo
        // starts at column 4 and ends at 7.
        EXPECT_EQ(test->end_column - test->start_column, test->name.size());
        ASSERT_GE(test->start_line, 1U);
        ASSERT_LE(test->start_line, lines.size());
        const std::string& line = lines[test->start_line - 1];
        // Column 2 or later leaves a character before the name for the '(' check below.
        ASSERT_GE(test->start_column, 2U);
        // end_column - 1 is the index of the character after the name, so it must lie inside the
        // line.
        ASSERT_LT(test->end_column, line.size() + 1);
        EXPECT_EQ(line.substr(test->start_column - 1, test->name.size()), test->name) << line;
        // The whole name, not a part of a longer word.
        EXPECT_EQ(line[test->start_column - 2], '(') << line;
        // The name must end at ')' or ',', so a record whose name is a prefix of a longer word
        // fails here.
        EXPECT_TRUE(line[test->end_column - 1] == ')' || line[test->end_column - 1] == ',') << line;
    }
}

TEST(SuiteRecords, EveryDeclaredTestIsListed) {
    std::set<std::string> declared;
    for (const std::string& line :
         lines_of(std::filesystem::path(VANT_PROJECT_ROOT) / "suite/vant_tests.cpp")) {
        if (line.starts_with("TC(")) {
            // Takes the text between "TC(" and the first ',' or ')': "TC(foo)" gives foo.
            declared.insert(line.substr(3, line.find_first_of(",)") - 3));
        }
    }
    std::set<std::string> listed;
    for (const harness::TestCase* test : all_tests()) {
        listed.emplace(test->name);
    }
    EXPECT_EQ(listed, declared);
    // The set merges duplicate names, so a set smaller than the list means a name is listed twice.
    EXPECT_EQ(listed.size(), all_tests().size()) << "a test is listed twice";
}

} // namespace
} // namespace vant::suite
