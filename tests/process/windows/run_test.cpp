#include "common/build_path.hpp"
#include "process/run.hpp"
#include "support/debug.hpp"
#include "support/windows/command_line.hpp"
#include "support/windows/handle.hpp"
#include "support/windows/start_process.hpp"
#include "support/windows/wide_text.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <chrono>
#include <string>
#include <tlhelp32.h>
#include <vector>

namespace vant::process {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

// The Windows runs script our own child program where the Linux ones script /bin/sh. Process starts
// under wine take up to half a second when the machine is busy, so time limits leave room for that.
Command child(const std::vector<std::string>& steps) {
    return Command(testing_support::build_path(VANT_TEST_CHILD)).args(steps);
}

RunResult run_ok(const Command& command) {
    auto result = run(command);
    if (!result) {
        ADD_FAILURE() << result.error().message();
        return {};
    }
    return std::move(result).value();
}

// Children of ours that still run: Windows keeps no zombies, so a process that names us as its
// parent and is listed runs now.
int running_children() {
    const windows::Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    int children = 0;
    for (BOOL found = Process32FirstW(snapshot.get(), &entry); found;
         found = Process32NextW(snapshot.get(), &entry)) {
        children += entry.th32ParentProcessID == GetCurrentProcessId() ? 1 : 0;
    }
    return children;
}

DWORD open_handles() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

// A crash ends the child with its exception's status, which reads as a negative code; there is no
// status without a code on Windows.
TEST(Run, ExitCodeIsTheChildsOwn) {
    const struct {
        std::vector<std::string> steps;
        int exit_code;
    } cases[] = {
        {{"exit", "0"}, 0},       {{"exit", "7"}, 7},
        {{"exit", "255"}, 255},   {{"exit", "3221225477"}, -1073741819},
        {{"crash"}, -1073741819},
    };
    for (const auto& c : cases) {
        const RunResult result = run_ok(child(c.steps));
        EXPECT_EQ(result.exit_code, c.exit_code) << c.steps.front();
        EXPECT_FALSE(result.timed_out) << c.steps.front();
    }
}

TEST(Run, TimeLimitKillsTheChildAndKeepsWhatItWrote) {
    const auto start = steady_clock::now();
    const RunResult result =
        run_ok(child({"out", "partial", "err", "oops", "sleep", "60000"}).time_limit(3s));
    const auto elapsed = steady_clock::now() - start;

    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(result.timed_out);
    EXPECT_EQ(result.standard_output, "partial");
    EXPECT_EQ(result.standard_error, "oops");
    EXPECT_GE(elapsed, 3s);
    EXPECT_LT(elapsed, 30s) << "the run waited for the child instead of killing it at the limit";
}

// A grandchild that inherited the pipes would keep the readers from ever seeing their end, whether
// the child waits for it or has already gone; the job ends it with the child.
TEST(Run, TimeLimitAlsoStopsGrandchildrenHoldingTheOutput) {
    const struct {
        const char* spawn;
        int exit_code;
    } cases[] = {
        {"spawn-and-wait", 1},
        {"spawn", 0},
    };
    for (const auto& c : cases) {
        const auto start = steady_clock::now();
        const RunResult result =
            run_ok(child({"out", "started\n", c.spawn, "sleep", "60000"}).time_limit(3s));
        EXPECT_LT(steady_clock::now() - start, 30s) << c.spawn;
        EXPECT_EQ(result.exit_code, c.exit_code) << c.spawn;
        EXPECT_TRUE(result.timed_out) << c.spawn;
        EXPECT_EQ(result.standard_output, "started\n") << c.spawn;
    }
    EXPECT_EQ(running_children(), 0);
}

TEST(Run, ChildSeesTheEndOfItsInputAtOnce) {
    const RunResult result = run_ok(child({"read-input", "out", "done\n"}));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.standard_output, "done\n");
}

// Each stream gets far more than a pipe holds, in alternating lines; reading one stream after the
// other would deadlock. The limit turns such a deadlock into a failure instead of a hang.
TEST(Run, CapturesBothStreamsWholeBeyondThePipeSize) {
    const int lines = 12000;
    std::string expected_output;
    std::string expected_error;
    for (int i = 0; i < lines; ++i) {
        expected_output += "out line " + std::to_string(i) + "\n";
        expected_error += "err line " + std::to_string(i) + "\n";
    }
    ASSERT_GT(expected_output.size(), 128u * 1024);

    const RunResult result = run_ok(child({"lines", std::to_string(lines)}).time_limit(120s));

    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.standard_output == expected_output)
        << "standard output: " << result.standard_output.size() << " bytes of " << expected_output.size();
    EXPECT_TRUE(result.standard_error == expected_error)
        << "standard error: " << result.standard_error.size() << " bytes of " << expected_error.size();
}

// A marker between two floods of text, each near a mebibyte, is seen where it stands: no check may
// pass on output it never saw.
TEST(Run, KeepsAStreamWholeFarBeyondAMebibyte) {
    const std::string half = "700000";
    const RunResult result = run_ok(child({"fill", half, "out", "DUPLICATE:", "fill", half}).time_limit(60s));

    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.standard_output.size(), 1'400'010U);
    EXPECT_EQ(result.standard_output.find("DUPLICATE:"), 700'000U);
}

// Past the limit the run cannot show the stream whole, so it has no result at all: the error names the
// stream and how large it was.
TEST(Run, AStreamPastTheCaptureLimitIsAnErrorThatNamesItAndItsSize) {
    const std::size_t flood = capture_limit + 3;
    const Command command = child({"err", "error", "fill", std::to_string(flood)}).time_limit(60s);
    const auto result = run(command);

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().step, RunError::Step::capture);
    EXPECT_EQ(result.error().stream, "standard output");
    EXPECT_EQ(result.error().stream_size, flood);
    EXPECT_EQ(result.error().message(),
              fmt::format("standard output of {} held {} bytes, more than the {} that a run keeps whole",
                          debug::to_string(command.program()), flood, capture_limit));
}

TEST(Run, MissingExecutableIsAnErrorNotAnExitCode) {
    const std::filesystem::path missing = std::filesystem::temp_directory_path() / "no-such-dir" / "vant.exe";
    const auto result = run(Command(missing).arg("whoami"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().step, RunError::Step::start);
    EXPECT_EQ(result.error().cause, std::errc::no_such_file_or_directory) << result.error().cause.message();
    EXPECT_EQ(result.error().message(),
              "could not start " + debug::to_string(missing) + ": " + result.error().cause.message());
}

// The command line is one string on Windows; each argument must come back as it was given.
TEST(Run, ArgumentsReachTheChildUnchanged) {
    const std::vector<std::string> arguments = {
        "",
        "plain",
        "two words",
        "quote\"d",
        "\"",
        "trailing\\",
        "\\\\server\\share\\",
        "back\\\\\"slash",
        "tab\tbed",
        "%PATH%",
        "^&|<>()",
        "café",
        "中文 \\\"",
    };
    std::vector<std::string> steps = {"args"};
    steps.insert(steps.end(), arguments.begin(), arguments.end());

    const RunResult result = run_ok(child(steps));

    std::string expected;
    for (const std::string& argument : arguments) {
        expected += argument + "\n";
    }
    EXPECT_EQ(result.standard_output, expected);
}

// Windows passes a command line on only up to its limit (wine cuts a longer one and starts the child
// with its last argument shortened): the longest line arrives whole, one character more is refused.
TEST(Run, CommandLineBeyondWhatWindowsPassesOnIsRefused) {
    const std::wstring program = testing_support::build_path(VANT_TEST_CHILD).native();
    // The line holds the quoted program, " args " and then the argument.
    const std::size_t longest =
        windows::longest_command_line - windows::command_line(program, {L"args"}).size() - 1;
    const auto with_last_argument_of = [](std::size_t size) {
        return child({"args", std::string(size, 'x')});
    };

    const RunResult whole = run_ok(with_last_argument_of(longest));
    const auto refused = run(with_last_argument_of(longest + 1));

    EXPECT_EQ(whole.standard_output, std::string(longest, 'x') + "\n");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().step, RunError::Step::start);
    EXPECT_EQ(refused.error().cause, std::errc::argument_list_too_long);
    EXPECT_NE(refused.error().message().find(
                  "the command line is longer than the 32766 characters that Windows passes on to a program"),
              std::string::npos)
        << refused.error().message();
}

TEST(Run, EnvironmentIsSetOnTopOfOursForTheChildAlone) {
    const RunResult result = run_ok(child({"env", "VANT_RUNNER_ADDED", "env", "USERPROFILE", "env-count",
                                           "USERPROFILE", "env", "VANT_RUNNER_TEXT", "env", "PATH"})
                                        .env("VANT_RUNNER_ADDED", "first")
                                        .env("userprofile", "C:\\elsewhere")
                                        .env("VANT_RUNNER_TEXT", "café 中")
                                        .env("VANT_RUNNER_ADDED", "spaces and = kept"));

    wchar_t path[32768];
    const DWORD path_length = GetEnvironmentVariableW(L"PATH", path, 32768);
    EXPECT_EQ(result.standard_output, "spaces and = kept\nC:\\elsewhere\n1\ncafé 中\n" +
                                          windows::utf8_from_wide({path, path_length}) + "\n");
    EXPECT_EQ(GetEnvironmentVariableW(L"VANT_RUNNER_ADDED", nullptr, 0), 0U);
}

// Windows names variables without regard to letter case, and so does leaving one out.
TEST(Run, VariablesLeftOutAreNotInheritedUnlessSetAgain) {
    ASSERT_NE(GetEnvironmentVariableW(L"USERPROFILE", nullptr, 0), 0U);

    const RunResult result =
        run_ok(child({"env-count", "USERPROFILE", "env", "VANT_RUNNER_ADDED", "env", "PATH"})
                   .env("VANT_RUNNER_ADDED", "set")
                   .env_remove("userProfile")
                   .env_remove("VANT_RUNNER_ADDED")
                   .env_remove("VANT_RUNNER_NEVER_SET")
                   .env("VANT_RUNNER_ADDED", "set again"));

    wchar_t path[32768];
    const DWORD path_length = GetEnvironmentVariableW(L"PATH", path, 32768);
    EXPECT_EQ(result.standard_output, "0\nset again\n" + windows::utf8_from_wide({path, path_length}) + "\n");
    EXPECT_NE(GetEnvironmentVariableW(L"USERPROFILE", nullptr, 0), 0U);
}

// An inheritable handle of ours, here one to a file the child could name, must not reach a child
// that was not given it.
TEST(Run, ChildInheritsNoHandleOfTheRunner) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("vant-runner-inherit-" + std::to_string(GetCurrentProcessId()));
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    const windows::Handle held(CreateFileW(file.c_str(), GENERIC_WRITE, 0, &inheritable, CREATE_ALWAYS,
                                           FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    ASSERT_TRUE(held.is_open());

    const RunResult result =
        run_ok(child({"handle-path", std::to_string(reinterpret_cast<std::uintptr_t>(held.get()))}));

    EXPECT_EQ(result.standard_output, "<none>\n");
}

TEST(Run, ManyRunsLeakNoHandleAndLeaveNoChildRunning) {
    run_ok(child({"exit", "0"}));
    const DWORD before = open_handles();
    for (int i = 0; i < 10; ++i) {
        run_ok(child({"out", "out", "err", "err"}));
        run_ok(child({"exit", "3"}).time_limit(30s));
        run_ok(child({"sleep", "60000"}).time_limit(1ms));
        EXPECT_FALSE(run(Command("Z:\\nonexistent\\vant-runner-test.exe")));
    }
    EXPECT_EQ(open_handles(), before);
    EXPECT_EQ(running_children(), 0);
}

} // namespace
} // namespace vant::process
