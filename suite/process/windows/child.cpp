#include "process/child.hpp"

#include "process/live_register.hpp"
#include "process/windows/pipe.hpp"
#include "support/windows/command_line.hpp"
#include "support/windows/environment_block.hpp"
#include "support/windows/handle.hpp"
#include "support/windows/job.hpp"
#include "support/windows/start_process.hpp"
#include "support/windows/wide_text.hpp"

#include <fmt/format.h>

#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vant::process {

using vant::windows::Handle;
using vant::windows::last_error;

// The child runs in a job object of its own: every process it starts joins the job and cannot leave
// it, so one termination reaches them all, and the job's last handle closing ends whatever still
// runs. No process outside the job holds a write end of the pipes, so ending the job ends every
// stream: the readers need no stop of their own.
struct Child::State {
    Handle job;
    Handle process;
    bool waited = false;
    std::atomic<bool> ended_by_us = false; // so that its end by our termination is no crash
    Handle input;
    Handle output;
    Handle error;
    // Until the run is done with the child, also after its end: then an interrupt still ends what it
    // left in the job. Last, so that it goes first: the register's way to end the child uses the job's
    // handle.
    std::optional<Registration> registration;

    void end_all() {
        ended_by_us = true;
        TerminateJobObject(job.get(), 1);
    }
};

namespace {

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
Expected<Child, std::error_code> Child::start(const Command& command) {
    auto input = windows::open_pipe();
    auto output = windows::open_pipe();
    auto error = windows::open_pipe();
    for (const auto* pipe : {&input, &output, &error}) {
        if (!*pipe) {
            return Unexpected(pipe->error());
        }
    }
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
        .standard_handles = {input->read_end.get(), output->write_end.get(), error->write_end.get()},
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
        const auto failure = last_error();
        TerminateProcess(started->process.get(), 1);
        WaitForSingleObject(started->process.get(), INFINITE);
        return Unexpected(failure);
    }
    if (ResumeThread(started->thread.get()) == static_cast<DWORD>(-1)) {
        const auto failure = last_error();
        TerminateJobObject(job->get(), 1);
        WaitForSingleObject(started->process.get(), INFINITE);
        return Unexpected(failure);
    }
    auto state = std::make_shared<State>();
    state->job = std::move(*job);
    state->process = std::move(started->process);
    // The child holds its own copies now; a reader sees the end of its stream only once every write
    // end is closed.
    state->input = std::move(input->write_end);
    state->output = std::move(output->read_end);
    state->error = std::move(error->read_end);
    state->registration = std::move(start).value().started([ended = state.get()] { ended->end_all(); });
    return Child(std::move(state));
}

Child::~Child() {
    if (state_ && !state_->waited) {
        end_all();
        (void)reap();
    }
}

void Child::close_input() {
    state_->input.close();
}

Expected<bool, std::error_code> Child::wait_until(std::chrono::steady_clock::time_point deadline) const {
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // INFINITE is a value of its own; a far deadline is waited for in several steps.
        const auto wait = static_cast<DWORD>(std::clamp<std::int64_t>(left.count(), 0, INFINITE - 1));
        const DWORD waited = WaitForSingleObject(state_->process.get(), wait);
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

// Each process in the job ends with exit code 1.
void Child::end_all() const {
    state_->end_all();
}

void Child::stop_readers() const {}

Expected<Child::End, std::error_code> Child::reap() {
    State& state = *state_;
    // Whatever the wait's outcome, the child is no longer ours to wait for.
    state.waited = true;
    if (WaitForSingleObject(state.process.get(), INFINITE) == WAIT_FAILED) {
        return Unexpected(last_error());
    }
    DWORD exit_code = 0;
    if (!GetExitCodeProcess(state.process.get(), &exit_code)) {
        return Unexpected(last_error());
    }
    // A crash's status (0xC0000005 and the like) reads as a negative code, as Windows' own tools show
    // it. A status with the error severity of the system's own (0xC...), not a customer's, is a crash's.
    const bool crashed = (exit_code & 0xF0000000) == 0xC0000000 && !state.ended_by_us;
    return End{
        .exit_code = static_cast<int>(exit_code),
        .crash = crashed ? std::optional(Crash{exit_code, fmt::format("NTSTATUS 0x{:08X}", exit_code)})
                         : std::nullopt,
    };
}

// Ending the job closes every write end of the other stream too.
void Child::Reader::end_run() const {
    state_->end_all();
}

// Reads until every writer has closed the stream.
bool Child::Reader::read(const std::function<bool(std::string_view)>& take) const {
    const Handle& stream = stream_ == Stream::output ? state_->output : state_->error;
    char buffer[65536];
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(stream.get(), buffer, sizeof buffer, &count, nullptr)) {
            return GetLastError() == ERROR_BROKEN_PIPE;
        }
        // A read of nothing is a writer's empty write, not the end.
        if (!take({buffer, count})) {
            return true;
        }
    }
}

} // namespace vant::process
