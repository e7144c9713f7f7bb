#include "support/utf8.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vant::utf8 {
namespace {

using namespace std::string_view_literals;

// The expected texts write U+FFFD as "\uFFFD", which the compiler encodes as UTF-8.
static_assert(std::string_view("\uFFFD") == "\xEF\xBF\xBD");

struct Case {
    const char* name;
    std::string_view bytes;
    std::string expected;
};

TEST(Utf8DecodeLossy, ReplacesEachMaximalSubpartOnce) {
    const Case cases[] = {
        {"empty", "", ""},
        {"ascii with a nul byte", "a\0b"sv, std::string("a\0b", 3)},
        {"two, three and four byte forms", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"edges of the valid ranges", "\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF",
         "\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF"},
        {"sequence cut short at the end", "a\xE2\x82", "a\uFFFD"},
        {"sequence cut short by ascii", "\xF0\x9F\x98x", "\uFFFDx"},
        {"sequence cut short by a new lead byte", "\xE2\x82\xC3\xA9", "\uFFFD\xC3\xA9"},
        {"overlong two byte form", "\xC0\xAF", "\uFFFD\uFFFD"},
        {"overlong three byte form", "\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD"},
        {"overlong four byte form", "\xF0\x80\x80\xAF", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lead byte that never starts a sequence", "\xF5\x80\xFE\xFF", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"stray continuation bytes",
         "a\x80\xBF"
         "b",
         "a\uFFFD\uFFFDb"},
        {"example of the Unicode standard", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         "a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_lossy(c.bytes), c.expected) << c.name;
        EXPECT_EQ(is_valid(c.bytes), c.bytes == c.expected) << c.name;
    }
}

// A word or name from outside, quoted in one line of a message: nothing in it may end the line,
// reorder it or reach the terminal as a command.
TEST(Utf8Printable, EscapesControlsAndReplacesWhatIsNoText) {
    const Case cases[] = {
        {"plain text and non-ASCII letters", "caf\xC3\xA9 \xE6\xBC\xA2", "caf\xC3\xA9 \xE6\xBC\xA2"},
        {"line breaks and a tab", "a\nb\r\tc", "a\\nb\\r\\tc"},
        {"escape sequence, nul and delete", "5\x1b[31m\0\x7f"sv, "5\\x1b[31m\\x00\\x7f"},
        {"C1 controls, not the letters after them", "\xC2\x85\xC2\x9B\xC2\xA0", "\\x85\\x9b\xC2\xA0"},
        {"bytes that are no UTF-8", "\xFF-\xC2", "\uFFFD-\uFFFD"},
        {"line and paragraph separators", "a\u2028b\u2029c", "a\\u2028b\\u2029c"},
        {"bidirectional embeddings and overrides, first and last", "\u202A\u202Eevil", "\\u202a\\u202eevil"},
        {"bidirectional isolates, first and last", "\u2066x\u2069", "\\u2066x\\u2069"},
        {"their neighbours are text", "\u2027\u202F\u2065\u206A", "\u2027\u202F\u2065\u206A"},
        {"a backslash stays one", "a\\b", "a\\b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printable(c.bytes), c.expected) << c.name;
    }
}

TEST(Utf8DecodeLossy, Utf16ReplacesOnlyUnpairedSurrogates) {
    EXPECT_EQ(decode_utf16_lossy(u"a\u00E9\u20AC"), "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(decode_utf16_lossy(u"\U0001F600"), "\xF0\x9F\x98\x80");
    const char16_t high = 0xD83D;
    const char16_t low = 0xDE00;
    EXPECT_EQ(decode_utf16_lossy(std::u16string{u'a', high}), "a\uFFFD");
    EXPECT_EQ(decode_utf16_lossy(std::u16string{high, u'b'}), "\uFFFDb");
    EXPECT_EQ(decode_utf16_lossy(std::u16string{low, high}), "\uFFFD\uFFFD");
}

// A path's native form is bytes on POSIX and UTF-16 on Windows; either may hold what is no text.
TEST(Utf8DecodeLossy, PathTextReplacesWhatIsNoText) {
#ifdef _WIN32
    const std::filesystem::path path(std::wstring{L'c', L'a', L'f', 0xE9, L'/', L'a', 0xD800, L'b'});
#else
    const std::filesystem::path path("caf\xC3\xA9/a\xFF"
                                     "b");
#endif
    EXPECT_EQ(path_text(path), "caf\xC3\xA9/a\uFFFDb");
}

// Windows would read a plain string in its ANSI code page, byte by byte ("café" as "cafÃ©").
TEST(PathFromText, NamesWhatTheTextSays) {
    const std::string text = "home-caf\xC3\xA9/\xE4\xB8\xAD";
    const auto path = path_from_text(text);
    ASSERT_TRUE(path);
    EXPECT_EQ(path_text(*path), text);
    EXPECT_EQ(path_text(path->filename()), "\xE4\xB8\xAD");
}

// The operating system would read the path only up to a NUL; text that is no UTF-8 names nothing.
TEST(PathFromText, RefusesTextThatNamesNoPath) {
    EXPECT_EQ(path_from_text("/bin/echo\0junk"sv), std::nullopt);
    EXPECT_EQ(path_from_text("home-caf\xC3"), std::nullopt);
    EXPECT_EQ(path_from_text("home-\xFF"), std::nullopt);
}

} // namespace
} // namespace vant::utf8
