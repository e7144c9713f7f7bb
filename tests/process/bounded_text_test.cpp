/*
 * Checks that cut_to keeps text within the limit whole and otherwise keeps its start and end
 * around a count of what was cut.
 */
#include "process/bounded_text.hpp"

#include <gtest/gtest.h>

namespace vant::process {
namespace {

TEST(BoundedText, KeepsTextWithinTheLimitWhole) {
    EXPECT_EQ(cut_to("", 8), "");
    EXPECT_EQ(cut_to("12345678", 8), "12345678");
}

TEST(BoundedText, KeepsTheStartAndTheEndAndCountsTheCut) {
    EXPECT_EQ(cut_to("123456789", 8), "1234\n[... 1 bytes cut ...]\n6789");
    // With 26 bytes and a limit of 5, three come from the start, two from the end, and 21 are cut.
    EXPECT_EQ(cut_to("abcdefghijklmnopqrstuvwxyz", 5), "abc\n[... 21 bytes cut ...]\nyz");
}

} // namespace
} // namespace vant::process
