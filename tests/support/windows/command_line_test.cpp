/*
 * Tests the Windows command-line helpers against CommandLineToArgvW, Windows' own parser.
 * quoted_argument must quote only when needed. A line from command_line must read back as the
 * program followed by each argument unchanged. arguments_after_program must return the text after
 * the program name exactly as written.
 */
#include "support/windows/command_line.hpp"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

namespace vant::windows {
namespace {

// What Windows' own reader makes of a command line.
std::vector<std::wstring> read_back(const std::wstring& line) {
    int count = 0;
    // The array comes from one allocation that must be freed with LocalFree after its strings are
    // copied.
    LPWSTR* const arguments = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> read(arguments, arguments + count);
    LocalFree(arguments);
    return read;
}

TEST(QuotedArgument, QuotesOnlyWhatNeedsItAndDoublesOnlyBackslashesBeforeAQuote) {
    const struct {
        std::wstring argument;
        std::wstring quoted;
    } cases[] = {
        {L"plain", L"plain"},
        {L"C:\\dir\\file", L"C:\\dir\\file"},
        {L"", L"\"\""},
        {L"two words", L"\"two words\""},
        {L"tab\tbed", L"\"tab\tbed\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"dir\\ with\\", L"\"dir\\ with\\\\\""},
        {L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quoted_argument(c.argument), c.quoted);
    }
}

TEST(CommandLine, ReadsBackAsTheArgumentsItWasMadeOf) {
    const std::vector<std::wstring> arguments = {L"",         L" ",      L"\"",    L"\\",        L"\\\\\"",
                                                 L"a\\b c\\", L"%PATH%", L"^&|<>", L"caf\u00e9", L"\u4e2d"};
    const std::wstring program = L"C:\\Program Files\\vant\\vant.exe";

    std::vector<std::wstring> expected = {program};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(read_back(command_line(program, arguments)), expected);
}

// The program's name is read without escapes: up to the closing quote, or else up to a blank.
TEST(ArgumentsAfterProgram, AreTheRestOfTheLineAsWritten) {
    // In "\"C:\\dir\\\"poll" the backslash does not escape the quote, so the name ends there and
    // "poll" is the rest. An unterminated quote makes the whole line the name. Blanks after the
    // name are skipped, but trailing ones are kept.
    const struct {
        std::wstring line;
        std::wstring rest;
    } cases[] = {
        {L"vant.exe whoami", L"whoami"}, {L"\"C:\\a b\\vant.exe\"  poll \"x y\" ", L"poll \"x y\" "},
        {L"\"C:\\dir\\\"poll", L"poll"}, {L"vant.exe", L""},
        {L"\"unterminated", L""},        {L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(arguments_after_program(c.line), c.rest);
    }
}

} // namespace
} // namespace vant::windows
