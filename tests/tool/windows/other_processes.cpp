/*
 * Supplies tests with two kinds of process id: that of a child which has already ended, and that
 * of a child kept asleep while the returned pointer lives.
 */
#include "common/build_path.hpp"
#include "support/windows/command_line.hpp"
#include "support/windows/environment_block.hpp"
#include "support/windows/start_process.hpp"
#include "tool_test_support.hpp"

#include <string>

namespace vant::tool::testing {

namespace {

std::filesystem::path child_program() {
    return testing_support::build_path(VANT_TEST_CHILD);
}

} // namespace

std::uint64_t ended_process_id() {
    const auto run = process::run(process::Command(child_program()).arg("pid"));
    // The child's whole standard output is parsed as the id, so output that is not a number makes
    // std::stoull throw.
    return std::stoull(run.value().standard_output);
}

// Under wine the process that started the tests is no Windows process, so a child stands in for it.
OtherRunningProcess other_running_process() {
    const auto program = child_program().native();
    auto started = vant::windows::start_process({
        .program = program,
        .command_line = vant::windows::command_line(program, {L"sleep", L"600000"}),
        .environment_block = vant::windows::environment_block({}),
        .standard_handles = {},
    });
    auto process = std::make_shared<vant::windows::Handle>(std::move(started.value().process));
    const HANDLE held = process->get();
    // The deleter keeps the handle alive until it runs, then kills the child and waits for its
    // end, so the id stays taken until the last copy of the pointer goes.
    return {started->id, std::shared_ptr<void>(held, [process](void*) {
                TerminateProcess(process->get(), 0);
                WaitForSingleObject(process->get(), INFINITE);
            })};
}

} // namespace vant::tool::testing
