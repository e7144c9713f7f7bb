#include "process/bounded_text.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace vant::process {
namespace {

TEST(BoundedText, KeepsTextWithinTheLimitWhole) {
    EXPECT_EQ(cut_to("", 8), "");
    EXPECT_EQ(cut_to("12345678", 8), "12345678");
}

TEST(BoundedText, KeepsTheStartAndTheEndAndCountsTheCut) {
    EXPECT_EQ(cut_to("123456789", 8), "1234\n[... 1 bytes cut ...]\n6789");
    EXPECT_EQ(cut_to("abcdefghijklmnopqrstuvwxyz", 5), "abc\n[... 21 bytes cut ...]\nyz");
}

// Appended piece by piece, in pieces smaller and larger than the limit, the text is kept as if it had
// come at once: the trims between appends must neither lose nor double a byte.
TEST(BoundedText, PiecesAddUpToTheWhole) {
    std::string whole;
    BoundedText pieces(100);
    for (int i = 0; i < 1000; ++i) {
        const std::string piece(static_cast<std::size_t>(i % 7 == 0 ? 150 : i % 13),
                                static_cast<char>('a' + i % 26));
        whole += piece;
        pieces.append(piece);
    }
    EXPECT_EQ(pieces.text(), cut_to(whole, 100));
    EXPECT_EQ(pieces.text().substr(0, 50), whole.substr(0, 50));
    EXPECT_TRUE(pieces.text().ends_with(whole.substr(whole.size() - 50)));
    EXPECT_NE(pieces.text().find(fmt::format("[... {} bytes cut ...]", whole.size() - 100)),
              std::string::npos);
}

} // namespace
} // namespace vant::process
