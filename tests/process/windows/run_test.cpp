#include "common/build_path.hpp"
#include "process/run.hpp"
#include "process/scripted_child.hpp"
#include "support/windows/command_line.hpp"
#include "support/windows/handle.hpp"
#include "support/windows/start_process.hpp"
#include "support/windows/wide_text.hpp"

#include <gtest/gtest.h>

#include <windows.h>
#include <chrono>
#include <string>
#include <tlhelp32.h>
#include <vector>

namespace vant::process {
namespace {

using namespace std::chrono_literals;
using testing_support::run_ok;

// The Windows runs script our own child program where the Linux ones script /bin/sh. Process starts
// under wine take up to half a second when the machine is busy, so time limits leave room for that.
Command child(const std::vector<std::string>& steps) {
    return Command(testing_support::build_path(VANT_TEST_CHILD)).args(steps);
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

// A crash ends the child with its exception's status, which reads as a negative code and is named as
// the status it is. A status that a program chose, -1 among them, is an exit code like any other.
TEST(Run, AnExceptionsStatusIsACrash) {
    const struct {
        std::vector<std::string> steps;
        int exit_code;
        bool crashed;
    } cases[] = {
        {{"crash"}, -1073741819, true},
        {{"exit", "3221225477"}, -1073741819, true},
        {{"exit", "4294967295"}, -1, false},
        {{"exit", "1073741829"}, 1073741829, false},
    };
    for (const auto& c : cases) {
        const RunResult result = run_ok(child(c.steps));
        const std::string shown = c.steps.back();
        EXPECT_EQ(result.exit_code, c.exit_code) << shown;
        EXPECT_FALSE(result.timed_out) << shown;
        ASSERT_EQ(result.crash.has_value(), c.crashed) << shown;
        if (c.crashed) {
            EXPECT_EQ(result.crash->code, 0xC0000005U);
            EXPECT_EQ(result.crash->name, "NTSTATUS 0xC0000005");
        }
    }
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
