// The start-up handoff where Windows differs: there is no exec, so the build handed to runs as the
// tool's child and must be tied to it; paths have more absolute forms; a command line has a limit.
// The build handed to is our test child, which takes the tool's arguments for its steps.

#include "common/build_path.hpp"
#include "handoff/locations.hpp"
#include "process/windows/pipe.hpp"
#include "support/windows/command_line.hpp"
#include "support/windows/environment_block.hpp"
#include "support/windows/job.hpp"
#include "support/windows/start_process.hpp"
#include "support/windows/wide_text.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <windows.h>
#include <chrono>
#include <string>
#include <vector>

namespace vant::tool {
namespace {

using vant::windows::Handle;

// A home whose manifest names `install_path` (as written) for the plugin's install directory.
void name_install_path(const testing::PrivateHome& home, const std::string& install_path) {
    const nlohmann::ordered_json manifest{{"plugins", {{"qel@tarnix", {{{"installPath", install_path}}}}}}};
    testing::put_file(home.path() / ".claude" / "plugins" / "installed_plugins.json", manifest.dump());
}

// A home where the test child waits in the install directory as a newer build.
class HomeWithInstalledBuild : public testing::PrivateHome {
  public:
    HomeWithInstalledBuild() {
        testing::put_foreign_build(install_dir() / handoff::executable_file_name);
        name_install_path(*this, utf8::path_text(install_dir()));
    }

    std::filesystem::path install_dir() const { return path() / "install"; }
};

// The tool started the way the suite's runner starts it, in a job of its own that ends whatever is
// left in it, with its standard input and output on pipes of the test.
struct StartedTool {
    Handle job;
    Handle process;
    Handle input;  // its standard input, for the test to close
    Handle output; // its standard output, for the test to read
};

StartedTool start_tool(const testing::PrivateHome& home, const std::vector<std::wstring>& arguments) {
    auto input = process::windows::open_pipe().value();
    auto output = process::windows::open_pipe().value();
    const Handle nowhere(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
    const std::wstring program = testing::tool_exe_path().native();
    auto job = vant::windows::new_kill_on_close_job(0).value();
    auto started = vant::windows::start_process(
                       {
                           .program = program,
                           .command_line = vant::windows::command_line(program, arguments),
                           .environment_block = vant::windows::environment_block({
                               {"HOME", utf8::path_text(home.path())},
                               {"USERPROFILE", utf8::path_text(home.path())},
                               {"QEL_HOME", utf8::path_text(home.path() / ".qel")},
                           }),
                           .standard_handles = {input.read_end.get(), output.write_end.get(), nowhere.get()},
                           .creation_flags = CREATE_SUSPENDED,
                       })
                       .value();
    EXPECT_TRUE(AssignProcessToJobObject(job.get(), started.process.get()));
    ResumeThread(started.thread.get());
    return {std::move(job), std::move(started.process), std::move(input.write_end),
            std::move(output.read_end)};
}

// What is in the pipe now, waiting for the first write.
std::string read_some(const Handle& pipe) {
    char buffer[256];
    DWORD count = 0;
    return ReadFile(pipe.get(), buffer, sizeof buffer, &count, nullptr) ? std::string(buffer, count) : "";
}

std::string read_to_end(const Handle& pipe) {
    std::string text;
    for (std::string some = read_some(pipe); !some.empty(); some = read_some(pipe)) {
        text += some;
    }
    return text;
}

bool ends_within(const Handle& process, DWORD milliseconds) {
    return WaitForSingleObject(process.get(), milliseconds) == WAIT_OBJECT_0;
}

// Killing the tool ends the build it handed over to, as it would end the one process that exec
// makes of them.
TEST(HandedOverBuild, EndsWhenTheToolIsKilled) {
    const HomeWithInstalledBuild home;
    const StartedTool tool = start_tool(home, {L"pid", L"sleep", L"600000"});
    const auto target_id = static_cast<DWORD>(std::stoul(read_some(tool.output)));
    const Handle target(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, target_id));
    ASSERT_TRUE(target.is_open());

    TerminateProcess(tool.process.get(), 9);

    const bool ended = ends_within(target, 60'000);
    EXPECT_TRUE(ended) << "the handed-over build outlived the tool";
    if (!ended) {
        TerminateProcess(target.get(), 1);
    }
}

// What the handed-over build starts is not tied to the tool: it outlives both, as the children of an
// exec'd program do. Here it waits for its input to end, which comes only once the tool has ended.
TEST(HandedOverBuild, WhatItStartsOutlivesTheTool) {
    const HomeWithInstalledBuild home;
    StartedTool tool = start_tool(home, {L"spawn", L"read-input", L"out", L"still running"});
    ASSERT_TRUE(ends_within(tool.process, 60'000));

    tool.input.close();

    EXPECT_EQ(read_to_end(tool.output), "still running");
}

// Leaving the tool's job does not take it out of the job of whoever started the tool: the suite's
// runner still ends it at its time limit, here while it holds the run's output open.
TEST(HandedOverBuild, WhatItStartsStaysInTheJobOfTheToolsStarter) {
    using namespace std::chrono_literals;
    const HomeWithInstalledBuild home;

    const auto run = process::run(testing::tool_command(home, {"spawn", "sleep", "600000"}).time_limit(3s));

    ASSERT_TRUE(run) << run.error().message();
    EXPECT_TRUE(run->timed_out);
}

// The host may record an install directory in any absolute form Windows has. One that leads to the
// tool itself is no handoff, however it is written.
TEST(Handoff, FollowsAnInstallPathWrittenAsADevicePath) {
    const struct {
        const char* prefix;
        bool to_the_tool;
        int exit_code;
    } cases[] = {
        {"\\\\?\\", false, 5},
        {"\\\\.\\", false, 5},
        {"\\\\?\\", true, 0},
    };
    for (const auto& c : cases) {
        const HomeWithInstalledBuild home;
        const auto install_dir = c.to_the_tool ? testing::tool_exe_path().parent_path() : home.install_dir();
        name_install_path(home, c.prefix + utf8::path_text(install_dir));

        const auto run =
            process::run(testing::tool_command(home, c.to_the_tool ? std::vector<std::string>{"--version"}
                                                                   : std::vector<std::string>{"exit", "5"}));
        ASSERT_TRUE(run) << run.error().message();

        const std::string marker = "HANDOFF: trampoline -> " + std::string(c.prefix);
        EXPECT_EQ(run->standard_error.find(marker) == 0, !c.to_the_tool) << c.prefix << run->standard_error;
        EXPECT_EQ(run->exit_code, c.exit_code) << c.prefix << run->standard_error;
    }
}

// The handed-over build's line starts with its own path, which may be longer than the tool's: a line
// that no longer fits is refused, and the tool carries on, rather than the build running with its
// last argument cut.
TEST(Handoff, RefusesACommandLineLongerThanWindowsPassesOn) {
    const testing::PrivateHome home;
    const auto install_dir = home.path() / std::string(200, 'i');
    testing::put_foreign_build(install_dir / handoff::executable_file_name);
    name_install_path(home, utf8::path_text(install_dir));
    const std::wstring tool = testing::tool_exe_path().native();
    ASSERT_GT(install_dir.native().size(), tool.size());
    // The tool's own line is as long as it can be.
    const std::string target(
        vant::windows::longest_command_line - vant::windows::command_line(tool, {L"send"}).size() - 1, 't');

    const auto run = process::run(testing::tool_command(home, {"send", target}));
    ASSERT_TRUE(run) << run.error().message();

    EXPECT_NE(
        run->standard_error.find(
            "\ntrampoline spawn failed: the command line is longer than the 32766 characters that Windows "
            "passes on to a program\n"),
        std::string::npos)
        << run->standard_error.substr(0, 1000);
    EXPECT_NE(run->standard_error.find("Send { target: \"" + target + "\""), std::string::npos)
        << "the tool carries on with the whole argument";
}

} // namespace
} // namespace vant::tool
