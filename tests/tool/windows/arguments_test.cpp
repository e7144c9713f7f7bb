// Windows hands the tool its arguments as UTF-16, which may hold an unpaired surrogate: that is no
// text, and where the tool needs text it refuses it, as it refuses bytes that are not UTF-8 on Linux,
// rather than taking it in changed.

#include "started_program.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>

#include <windows.h>
#include <string>
#include <vector>

namespace vant::tool {
namespace {

TEST(Arguments, AnUnpairedSurrogateIsRefusedWhereTextIsNeeded) {
    const struct {
        std::vector<std::wstring> arguments;
        std::string refusal;
    } cases[] = {
        {{L"poll", L"a", L"--session-id", L"s\xD800"}, "vant poll: the session_id must be UTF-8 text\n"},
        {{L"poll", L"a", L"--session-id", L"\xDC00s"}, "vant poll: the session_id must be UTF-8 text\n"},
        {{L"new-alarm", L"a", L"b", L"--message-file", L"x\xD83D"}, "expected a path in UTF-8 text"},
    };
    for (const auto& c : cases) {
        const testing::PrivateHome home;
        const auto tool = testing::start_in_home(testing::tool_exe_path(), c.arguments, home,
                                                 testing::ErrorStream::with_output);

        const std::string output = testing::read_to_end(tool.output);
        DWORD exit_code = 0;
        ASSERT_EQ(WaitForSingleObject(tool.process.get(), INFINITE), WAIT_OBJECT_0);
        GetExitCodeProcess(tool.process.get(), &exit_code);

        EXPECT_EQ(exit_code, 2U) << output;
        EXPECT_TRUE(testing::contains(output, c.refusal)) << output;
        EXPECT_FALSE(std::filesystem::exists(home.vantery())) << "a perch was made";
    }
}

} // namespace
} // namespace vant::tool
