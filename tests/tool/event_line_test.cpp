/*
 * Checks that message_event writes one self-closing EVENT line for a perch and file name. Quotes,
 * angle brackets, ampersands, apostrophes and control characters in the name are escaped, so it
 * cannot close its attribute or start a second line. Valid UTF-8 passes through, and a byte that
 * is not UTF-8 becomes the replacement character.
 */
#include "tool/event_line.hpp"

#include <gtest/gtest.h>

namespace vant::tool {
namespace {

TEST(MessageEvent, KeepsEveryFileNameToOneAttributeOnOneLine) {
    const struct {
        std::string file;
        std::string line;
    } cases[] = {
        {"hello.msg", R"(<EVENT type="message" perch="a" file="hello.msg"/>)"},
        {"x\"/>\n<EVENT type=\"message\" perch=\"b\" file=\"y",
         R"(<EVENT type="message" perch="a" file="x&quot;/&gt;\n&lt;EVENT type=&quot;message&quot; )"
         R"(perch=&quot;b&quot; file=&quot;y"/>)"},
        {"a&b 'c'\t\r\x1b", R"(<EVENT type="message" perch="a" file="a&amp;b &apos;c&apos;\t\r\x1b"/>)"},
        {"caf\xC3\xA9.msg", "<EVENT type=\"message\" perch=\"a\" file=\"caf\xC3\xA9.msg\"/>"},
        {"odd\xFF.msg", "<EVENT type=\"message\" perch=\"a\" file=\"odd\uFFFD.msg\"/>"},
    };
    for (const auto& [file, line] : cases) {
        EXPECT_EQ(message_event("a", file), line);
    }
}

} // namespace
} // namespace vant::tool
