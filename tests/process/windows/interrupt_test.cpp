// An interrupted run ends its children's jobs, removes its temporary directories and ends with the
// failure status. A helper program (interrupted_run.cpp) is started in a console of its own, Ctrl+C
// is pressed there once its children run, and what it leaves behind is looked at.
//
// Ctrl+Break and the closing of the console take the same way through the suite, but wine cannot
// produce them: its GenerateConsoleCtrlEvent carries Ctrl+C alone, and a console without a window
// is never closed. Only Ctrl+C is pressed here.

#include "common/build_path.hpp"
#include "process/process_id.hpp"
#include "process/run.hpp"
#include "process/run_directory.hpp"
#include "process/run_neighbours.hpp"
#include "process/temp_dir.hpp"
#include "support/utf8.hpp"
#include "support/windows/command_line.hpp"
#include "support/windows/environment_block.hpp"
#include "support/windows/handle.hpp"
#include "support/windows/start_process.hpp"
#include "support/windows/wide_text.hpp"

#include <gtest/gtest.h>

#include <windows.h>
#include <filesystem>
#include <string>
#include <vector>

namespace vant::process {
namespace {

namespace fs = std::filesystem;
using vant::windows::Handle;

constexpr int children = 3;
constexpr DWORD wait_limit_ms = 30'000;

// Where the helper's children report their process ids, one message each.
std::wstring mailslot_name() {
    return L"\\\\.\\mailslot\\vant-interrupt-test-" + std::to_wstring(GetCurrentProcessId());
}

// The helper, with its temporary directories in `temporary`, in a console of its own: the Ctrl+C
// pressed there reaches no other test.
Handle start_helper(const fs::path& temporary, DWORD& id) {
    const fs::path program = testing_support::build_path(INTERRUPTED_RUN_PATH);
    const std::string directory = utf8::path_text(temporary);
    auto started = vant::windows::start_process({
        .program = program.native(),
        .command_line =
            vant::windows::command_line(program.native(), {mailslot_name(), std::to_wstring(children)}),
        .environment_block = vant::windows::environment_block({{"TMP", directory}, {"TEMP", directory}}),
        .standard_handles = {},
        .creation_flags = CREATE_NEW_CONSOLE,
    });
    if (!started) {
        ADD_FAILURE() << started.error().message();
        return {};
    }
    id = started->id;
    return std::move(started->process);
}

// The helper's children, opened as they report; fewer when they do not come in time.
std::vector<Handle> read_started(const Handle& mailslot) {
    std::vector<Handle> started;
    while (started.size() < children) {
        char message[64];
        DWORD length = 0;
        if (!ReadFile(mailslot.get(), message, sizeof message, &length, nullptr)) {
            break;
        }
        const auto id = static_cast<DWORD>(std::stoul(std::string(message, length)));
        started.emplace_back(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    }
    return started;
}

// Our test child presses it, from our own process group as the helper is: under wine, Ctrl+C reaches
// only the presser's group (on Windows, every process in the console that heeds Ctrl+C). The runner's
// children lead groups of their own, so the sender is started here instead. Its exit code.
int press_ctrl_c_in_console_of(DWORD helper_id) {
    const std::wstring program = testing_support::build_path(VANT_TEST_CHILD).native();
    auto started = vant::windows::start_process({
        .program = program,
        .command_line = vant::windows::command_line(program, {L"ctrl-c", std::to_wstring(helper_id)}),
        .environment_block = vant::windows::environment_block({}),
        .standard_handles = {},
    });
    DWORD exit_code = 1;
    if (!started || WaitForSingleObject(started->process.get(), wait_limit_ms) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(started->process.get(), &exit_code)) {
        return -1;
    }
    return static_cast<int>(exit_code);
}

// The helper's exit code, or -1 when it has not ended in time (it is ended then).
int wait_for_exit(const Handle& helper) {
    if (WaitForSingleObject(helper.get(), wait_limit_ms) != WAIT_OBJECT_0) {
        TerminateProcess(helper.get(), 1);
        return -1;
    }
    DWORD exit_code = 0;
    GetExitCodeProcess(helper.get(), &exit_code);
    return static_cast<int>(exit_code);
}

// The directory of the helper's run: the one directory named after it.
fs::path only_run_directory(const fs::path& temporary, DWORD helper_id) {
    const std::vector<fs::path> entries{fs::directory_iterator(temporary), fs::directory_iterator()};
    EXPECT_EQ(entries.size(), 1U);
    if (entries.empty()) {
        return {};
    }
    const auto owner = owner_of_run_directory(utf8::path_text(entries.front().filename()));
    EXPECT_TRUE(owner && owner->id == helper_id) << entries.front();
    return entries.front();
}

// A helper under way, its children started.
struct StartedHelper {
    Handle process;
    DWORD id = 0;
    std::vector<Handle> children;
};

StartedHelper start_helper_and_its_children(const fs::path& temporary) {
    const Handle mailslot(CreateMailslotW(mailslot_name().c_str(), 0, wait_limit_ms, nullptr));
    EXPECT_TRUE(mailslot.is_open()) << vant::windows::last_error().message();
    StartedHelper helper;
    helper.process = start_helper(temporary, helper.id);
    if (helper.process.is_open()) {
        helper.children = read_started(mailslot);
    }
    EXPECT_EQ(helper.children.size(), std::size_t{children});
    return helper;
}

TEST(Interrupt, CtrlCEndsTheChildrenRemovesTheDirectoriesAndFails) {
    const TempDir temporary = TempDir::create().value();
    const auto [helper, helper_id, started] = start_helper_and_its_children(temporary.path());
    ASSERT_TRUE(helper.is_open());
    const fs::path run_directory = only_run_directory(temporary.path(), helper_id);
    EXPECT_EQ(std::distance(fs::directory_iterator(run_directory), fs::directory_iterator()), children)
        << "each child's directory exists while it runs";

    ASSERT_EQ(press_ctrl_c_in_console_of(helper_id), 0)
        << "Ctrl+C could not be pressed in the helper's console";

    EXPECT_EQ(wait_for_exit(helper), 101);
    EXPECT_TRUE(fs::is_empty(temporary.path())) << "a temporary directory was left behind";
    for (const Handle& child : started) {
        EXPECT_TRUE(child.is_open());
        EXPECT_EQ(WaitForSingleObject(child.get(), 0), WAIT_OBJECT_0) << "a child still runs";
        DWORD exit_code = 0;
        GetExitCodeProcess(child.get(), &exit_code);
        EXPECT_EQ(exit_code, 1U) << "a child was not ended with its job";
    }
}

// A run ended outright cleans up nothing; its children end with their jobs. The next run removes its
// directories, and only those of runs that no longer run.
TEST(KilledRun, ItsDirectoriesGoWithTheNextRunAndNothingElseDoes) {
    const TempDir temporary = TempDir::create().value();
    const auto killed = start_helper_and_its_children(temporary.path());
    ASSERT_TRUE(killed.process.is_open());
    TerminateProcess(killed.process.get(), 1);
    wait_for_exit(killed.process);
    for (const Handle& child : killed.children) {
        EXPECT_EQ(WaitForSingleObject(child.get(), wait_limit_ms), WAIT_OBJECT_0)
            << "a child outlived its job";
    }
    const fs::path left = only_run_directory(temporary.path(), killed.id);
    ASSERT_FALSE(fs::is_empty(left));

    const testing_support::RunNeighbours neighbours(temporary.path());

    const auto next = start_helper_and_its_children(temporary.path());
    ASSERT_TRUE(next.process.is_open());
    EXPECT_FALSE(fs::exists(left));
    neighbours.expect_kept();
    EXPECT_TRUE(fs::exists(temporary.path() / run_directory_name(*running_process(next.id))));

    EXPECT_EQ(press_ctrl_c_in_console_of(next.id), 0)
        << "Ctrl+C could not be pressed in the helper's console";
    EXPECT_EQ(wait_for_exit(next.process), 101);
}

} // namespace
} // namespace vant::process
