// The start-up handoff where Windows differs: there is no exec, so the build handed to runs as the
// tool's child, must be tied to it and still be the run its caller started; paths have more absolute
// forms and a length limit; a command line has a limit. The build handed to is our test child, which
// takes the tool's arguments for its steps, or a copy of the tool where what it records matters.

#include "common/build_path.hpp"
#include "handoff/locations.hpp"
#include "process/process_id.hpp"
#include "started_program.hpp"
#include "support/windows/command_line.hpp"
#include "support/windows/environment_block.hpp"
#include "support/windows/start_process.hpp"
#include "support/windows/wide_text.hpp"
#include "tool/platform/windows/handed_over.hpp"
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

// A home where a copy of the tool waits in the install directory as a newer build.
class HomeWithInstalledTool : public testing::PrivateHome {
  public:
    HomeWithInstalledTool() {
        std::filesystem::create_directories(path() / "install");
        std::filesystem::copy_file(testing::tool_exe_path(),
                                   path() / "install" / handoff::executable_file_name);
        name_install_path(*this, utf8::path_text(path() / "install"));
    }
};

// The tool, handing over to the build in the home.
testing::StartedProgram start_tool(const testing::PrivateHome& home,
                                   const std::vector<std::wstring>& arguments) {
    return testing::start_in_home(testing::tool_exe_path(), arguments, home, testing::ErrorStream::discarded);
}

// An agent session that runs `arguments`, the program first, with `changes` to its environment; the
// program's standard output and error come to the session's output, followed by its exit code.
testing::StartedProgram start_session(const testing::PrivateHome& home,
                                      const std::vector<std::wstring>& arguments,
                                      const vant::windows::EnvironmentChanges& changes = {}) {
    return testing::start_in_home(testing_support::build_path(VANT_TEST_SESSION), arguments, home,
                                  testing::ErrorStream::with_output, changes);
}

// The session's output up to the exit code of its program.
std::string read_to_exit_code(const testing::StartedProgram& session) {
    return testing::read_through(session.output, "\n", "exit code: ");
}

std::uint64_t recorded_pid(const std::filesystem::path& perch) {
    const auto info = nlohmann::ordered_json::parse(testing::content_of(perch / "info.json"), nullptr, false);
    return info.is_object() && info["pid"].is_number_unsigned() ? info["pid"].get<std::uint64_t>() : 0;
}

bool ends_within(const Handle& process, DWORD milliseconds) {
    return WaitForSingleObject(process.get(), milliseconds) == WAIT_OBJECT_0;
}

// Killing the tool ends the build it handed over to, as it would end the one process that exec
// makes of them.
TEST(HandedOverBuild, EndsWhenTheToolIsKilled) {
    const HomeWithInstalledBuild home;
    const auto tool = start_tool(home, {L"pid", L"sleep", L"600000"});
    const auto target_id = static_cast<DWORD>(std::stoul(testing::read_some(tool.output)));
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
    auto tool = start_tool(home, {L"spawn", L"read-input", L"out", L"still running"});
    ASSERT_TRUE(ends_within(tool.process, 60'000));

    tool.input.close();

    EXPECT_EQ(testing::read_to_end(tool.output), "still running");
}

// There is no exec, yet a run handed over is the one its caller started: a live agent started
// through the handoff belongs to the session that ran the tool, for as long as that session runs.
TEST(HandedOverRun, IsTheRunItsCallerStarted) {
    using namespace std::chrono_literals;
    const HomeWithInstalledTool home;
    const auto tool = testing::tool_exe_path().native();
    const auto session =
        start_session(home, {tool, L"live", L"start", L"agentB"}, {{"CLAUDE_SESSION_ID", "s1"}});

    const std::string started = read_to_exit_code(session);
    ASSERT_TRUE(testing::contains(started, "HANDOFF: trampoline ->")) << started;
    ASSERT_TRUE(testing::contains(started, "exit code: 0\n")) << started;
    EXPECT_EQ(recorded_pid(home.vantery() / "agentB"), session.id);

    const auto list = process::run(testing::tool_command(home, {"list", "--all"}));
    ASSERT_TRUE(list) << list.error().message();
    EXPECT_TRUE(testing::contains(list->standard_output, "ONLINE:agentB")) << list->standard_output;
    const auto whoami = process::run(testing::tool_command(home, {"whoami"}).env("CLAUDE_SESSION_ID", "s1"));
    ASSERT_TRUE(whoami) << whoami.error().message();
    EXPECT_EQ(whoami->exit_code, 0) << whoami->standard_error;
    EXPECT_EQ(whoami->standard_output, "agentB\n");
    // Handed over too: the poll answers for the trampoline, which is not the listener.
    const auto poll = process::run(testing::tool_command(home, {"poll", "agentB"}).time_limit(60s));
    ASSERT_TRUE(poll) << poll.error().message();
    EXPECT_EQ(poll->exit_code, 1) << poll->standard_error;
    EXPECT_TRUE(testing::contains(poll->standard_error, "DUPLICATE:")) << poll->standard_error;
}

// The trampoline's note counts only in the build it starts: a note that names another process as
// the trampoline, inherited from further up or planted, changes nothing.
TEST(HandedOverRun, IsNoneForANoteFromAnotherProcess) {
    const testing::PrivateHome home;
    const auto caller = testing::other_running_process();
    const auto self = process::current_process_identity();
    const auto note = platform::note_text({.trampoline = self.id,
                                           .trampoline_start = self.start,
                                           .caller = static_cast<platform::ProcessId>(caller.id)});
    const auto session =
        start_session(home, {testing::tool_exe_path().native(), L"live", L"start", L"agentC"},
                      {{platform::trampoline_note_variable, note}});

    const std::string started = read_to_exit_code(session);
    ASSERT_TRUE(testing::contains(started, "exit code: 0\n")) << started;
    EXPECT_EQ(recorded_pid(home.vantery() / "agentC"), session.id);
}

// Ctrl+C in the console reaches the handed-over build, which decides what it does, here a clean-up
// and exit code 7: the tool waits on meanwhile and passes the code on to its caller.
TEST(HandedOverBuild, DecidesWhatCtrlCDoes) {
    const HomeWithInstalledBuild home;
    const auto session =
        start_session(home, {L"--own-console", testing::tool_exe_path().native(), L"on-ctrl-c", L"1000", L"7",
                             L"out", L"ready\n", L"sleep", L"600000"});
    const std::string ready = testing::read_through(session.output, "ready\n");
    ASSERT_TRUE(testing::contains(ready, "ready\n")) << ready;

    testing::write_to(session.input, "ctrl-c\n");

    const std::string ended = read_to_exit_code(session);
    EXPECT_TRUE(testing::contains(ended, "cleaning up\ncleaned up\n")) << ended;
    EXPECT_TRUE(testing::contains(ended, "exit code: 7\n")) << ended;
}

// Leaving the tool's job does not take it out of the job of whoever started the tool: the suite's
// runner still ends it at its time limit, here while it holds the run's output open.
TEST(HandedOverBuild, WhatItStartsStaysInTheJobOfTheToolsStarter) {
    using namespace std::chrono_literals;
    const HomeWithInstalledBuild home;

    const auto run = process::run(testing::tool_command(home, {"spawn", "sleep", "600000"}).time_limit(3s));

    ASSERT_TRUE(run) << run.error().message();
    EXPECT_TRUE(run->timed_out) << "exit code " << run->exit_code << ", stderr: " << run->standard_error;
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

// Windows starts no program from a path of 260 characters or more: the handoff goes by the path's
// short form. Where there is none that fits, the tool says why it cannot hand over, and carries on.
TEST(Handoff, ReachesABuildBeyondWindowsPathLimitByItsShortForm) {
    std::filesystem::path long_names;
    std::filesystem::path short_names;
    for (int i = 0; i < 3; ++i) {
        long_names /= std::string(100, 'l');
    }
    for (int i = 0; i < 150; ++i) {
        short_names /= "s";
    }
    const struct {
        std::filesystem::path install_dir; // in the home
        bool has_short_form;
    } cases[] = {{long_names, true}, {short_names, false}};
    for (const auto& c : cases) {
        const testing::PrivateHome home;
        const auto install_dir = home.path() / c.install_dir;
        testing::put_foreign_build(install_dir / handoff::executable_file_name);
        name_install_path(home, utf8::path_text(install_dir));
        const auto length = (install_dir / handoff::executable_file_name).native().size();
        ASSERT_GE(length, 300U);

        const auto run = process::run(testing::tool_command(home, {"exit", "5"}));
        ASSERT_TRUE(run) << run.error().message();

        EXPECT_TRUE(testing::contains(run->standard_error, "HANDOFF: trampoline -> ")) << run->standard_error;
        if (c.has_short_form) {
            EXPECT_EQ(run->exit_code, 5) << run->standard_error;
        } else {
            EXPECT_TRUE(testing::contains(
                run->standard_error, "\ntrampoline spawn failed: its path is " + std::to_string(length) +
                                         " characters long, and Windows starts a program only from a path of "
                                         "at most 259 characters: this one has no short form that fits ("))
                << run->standard_error;
            EXPECT_EQ(run->exit_code, 2) << "the tool carries on: " << run->standard_error;
        }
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
