#include "process/run.hpp"

#include "process/child.hpp"
#include "process/time_limit.hpp"

#include <future>
#include <string_view>
#include <utility>

namespace vant::process {
namespace {

// Both streams are read at once, each on its own thread, so that a child filling one pipe never
// blocks while we wait on the other. A stream whose reading fails counts as empty.
std::future<Capture> read_in_background(Child::Reader reader) {
    return std::async(std::launch::async, [reader = std::move(reader)] {
        Capture bytes;
        const bool read = reader.read([&](std::string_view piece) {
            bytes.append(piece);
            return bytes.whole();
        });
        if (!bytes.whole()) {
            // The run can no longer show this stream whole, so its outcome is fixed: nothing the child
            // would still do or write can change it, and a child that writes without end would
            // otherwise never be ended.
            reader.end_run();
            return bytes;
        }
        return read ? std::move(bytes) : Capture();
    });
}

} // namespace

Expected<RunResult, RunError> run(const Command& command) {
    const auto failed = [&](RunError::Step step, std::error_code cause) {
        return Unexpected(RunError{step, command.program(), cause});
    };
    // Declared before the child, so that on an early return the child goes first, which ends it with
    // everything it started and stops the readers, and joining them cannot hang.
    std::future<Capture> output;
    std::future<Capture> errors;
    auto child = Child::start(command);
    if (!child) {
        return failed(RunError::Step::start, child.error());
    }
    output = read_in_background(child->reader(Child::Stream::output));
    errors = read_in_background(child->reader(Child::Stream::error));
    // Nothing is ever written to the child: it sees the end of its input as the wait begins.
    child->close_input();

    const auto limit = wait_within_limit(*child, command, output, errors);
    if (!limit) {
        return failed(RunError::Step::wait, limit.error());
    }
    const auto end = child->reap();
    if (!end) {
        return failed(RunError::Step::wait, end.error());
    }
    if (limit->timed_out) {
        child->stop_readers();
    }
    Capture standard_output = output.get();
    Capture standard_error = errors.get();
    if (auto whole = require_whole(command.program(), standard_output, standard_error); !whole) {
        return Unexpected(whole.error());
    }
    return RunResult{
        .exit_code = limit->killed ? 1 : end->exit_code,
        .timed_out = limit->timed_out,
        .crash = end->crash,
        .standard_output = std::move(standard_output).take(),
        .standard_error = std::move(standard_error).take(),
    };
}

} // namespace vant::process
