#include "process/windows/child.hpp"

#include "support/windows/command_line.hpp"
#include "support/windows/environment_block.hpp"
#include "support/windows/job.hpp"
#include "support/windows/start_process.hpp"
#include "support/windows/wide_text.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vant::process::windows {

namespace {

using vant::windows::last_error;

std::wstring child_command_line(const Command& command) {
    std::vector<std::wstring> arguments;
    for (const std::string& argument : command.arguments()) {
        arguments.push_back(vant::windows::wide_from_utf8(argument));
    }
    return vant::windows::command_line(command.program().native(), arguments);
}

vant::windows::EnvironmentChanges child_environment_changes(const Command& command) {
    vant::windows::EnvironmentChanges changes;
    for (const EnvironmentVariable& variable : command.environment()) {
        changes.emplace_back(variable.name, variable.value);
    }
    return changes;
}

} // namespace

// The child starts suspended and runs only once it is in the job, so nothing it starts can escape. It
// leads a process group of its own, as on POSIX: a Ctrl+C or Ctrl+Break meant for the suite reaches
// the suite alone, which then ends the children's jobs itself.
Expected<Child, std::error_code> Child::start(const Command& command, const Streams& streams) {
    // Kill-on-close makes the job the owner of everything in it; a crash ends the process at once
    // instead of waiting on an error dialog nobody will see.
    auto job = vant::windows::new_kill_on_close_job(JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION);
    if (!job) {
        return Unexpected(job.error());
    }
    const vant::windows::ProcessStart process_start{
        .program = command.program().native(),
        .command_line = child_command_line(command),
        .environment_block = vant::windows::environment_block(child_environment_changes(command),
                                                              command.removed_environment()),
        .standard_handles = {streams.input, streams.output, streams.error},
        .creation_flags = CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP,
    };
    auto start = ChildStart::begin();
    if (!start) {
        return Unexpected(start.error());
    }
    auto started = vant::windows::start_process(process_start);
    if (!started) {
        return Unexpected(started.error());
    }
    if (!AssignProcessToJobObject(job->get(), started->process.get())) {
        const auto error = last_error();
        TerminateProcess(started->process.get(), 1);
        WaitForSingleObject(started->process.get(), INFINITE);
        return Unexpected(error);
    }
    if (ResumeThread(started->thread.get()) == static_cast<DWORD>(-1)) {
        const auto error = last_error();
        TerminateJobObject(job->get(), 1);
        WaitForSingleObject(started->process.get(), INFINITE);
        return Unexpected(error);
    }
    auto registration = std::move(start).value().started([job = job->get()] { TerminateJobObject(job, 1); });
    return Child(std::move(*job), std::move(started->process), std::move(registration));
}

Child::~Child() {
    if (process_.is_open() && !waited_) {
        kill_all();
        WaitForSingleObject(process_.get(), INFINITE);
    }
}

Expected<bool, std::error_code> Child::wait_until(std::chrono::steady_clock::time_point deadline) const {
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // INFINITE is a value of its own; a far deadline is waited for in several steps.
        const auto wait = static_cast<DWORD>(std::clamp<std::int64_t>(left.count(), 0, INFINITE - 1));
        const DWORD waited = WaitForSingleObject(process_.get(), wait);
        if (waited == WAIT_OBJECT_0) {
            return true;
        }
        if (waited == WAIT_FAILED) {
            return Unexpected(last_error());
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
    }
}

void Child::kill_all() const {
    TerminateJobObject(job_.get(), 1);
}

Expected<int, std::error_code> Child::wait() {
    waited_ = true;
    const DWORD waited = WaitForSingleObject(process_.get(), INFINITE);
    const auto error = last_error();
    // Whatever the wait's outcome, the child is no longer ours to end.
    registration_.reset();
    if (waited == WAIT_FAILED) {
        return Unexpected(error);
    }
    DWORD exit_code = 0;
    if (!GetExitCodeProcess(process_.get(), &exit_code)) {
        return Unexpected(last_error());
    }
    // A crash's status (0xC0000005 and the like) reads as a negative code, as Windows' own tools show it.
    return static_cast<int>(exit_code);
}

} // namespace vant::process::windows
