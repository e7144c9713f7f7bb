#include "process/run.hpp"

#include "process/time_limit.hpp"
#include "process/windows/child.hpp"
#include "process/windows/pipe.hpp"

#include <future>
#include <string>

namespace vant::process {
namespace {

using vant::windows::Handle;
using windows::Child;

// Reads the stream until every writer has closed it. No writer outlives the kill at a time limit:
// only processes in the child's job hold a write end. A stream whose reading fails counts as empty.
Capture read_to_end(const Handle& stream) {
    Capture bytes;
    char buffer[65536];
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(stream.get(), buffer, sizeof buffer, &count, nullptr)) {
            return GetLastError() == ERROR_BROKEN_PIPE ? bytes : Capture();
        }
        // A read of nothing is a writer's empty write, not the end.
        bytes.append({buffer, count});
    }
}

// Both streams are read at once, each on its own thread, so that a child filling one pipe never
// blocks while we wait on the other.
std::future<Capture> read_in_background(Handle stream) {
    return std::async(std::launch::async, [stream = std::move(stream)] { return read_to_end(stream); });
}

} // namespace

Expected<RunResult, RunError> run(const Command& command) {
    const auto failed = [&](RunError::Step step, std::error_code cause) {
        return Unexpected(RunError{step, command.program(), cause});
    };
    // Declared before the child, so that on an early return the child's job is ended, which closes
    // every write end, before the readers are joined, and the join cannot hang.
    std::future<Capture> output;
    std::future<Capture> errors;

    auto input_pipe = windows::open_pipe();
    auto output_pipe = windows::open_pipe();
    auto error_pipe = windows::open_pipe();
    for (const auto* pipe : {&input_pipe, &output_pipe, &error_pipe}) {
        if (!*pipe) {
            return failed(RunError::Step::start, pipe->error());
        }
    }
    auto child = Child::start(
        command, {input_pipe->read_end.get(), output_pipe->write_end.get(), error_pipe->write_end.get()});
    if (!child) {
        return failed(RunError::Step::start, child.error());
    }
    // The child holds its own copies now; a reader sees the end of its stream only once every write
    // end is closed.
    input_pipe->read_end.close();
    output_pipe->write_end.close();
    error_pipe->write_end.close();
    output = read_in_background(std::move(output_pipe->read_end));
    errors = read_in_background(std::move(error_pipe->read_end));
    // Nothing is ever written to the child: it sees the end of its input as the wait begins.
    input_pipe->write_end.close();

    const auto limit = wait_within_limit(*child, command, output, errors);
    if (!limit) {
        return failed(RunError::Step::wait, limit.error());
    }
    const auto exit_code = child->wait();
    if (!exit_code) {
        return failed(RunError::Step::wait, exit_code.error());
    }
    Capture standard_output = output.get();
    Capture standard_error = errors.get();
    if (auto whole = require_whole(command.program(), standard_output, standard_error); !whole) {
        return Unexpected(whole.error());
    }
    return RunResult{
        .exit_code = limit->killed ? 1 : *exit_code,
        .timed_out = limit->timed_out,
        .standard_output = std::move(standard_output).take(),
        .standard_error = std::move(standard_error).take(),
    };
}

} // namespace vant::process
