#include "process/run.hpp"

#include "process/posix/child.hpp"
#include "process/posix/pipe.hpp"
#include "process/time_limit.hpp"

#include <future>
#include <poll.h>
#include <string>

namespace vant::process {
namespace {

using posix::Child;
using posix::Pipe;
using vant::posix::FileDescriptor;

// Reads the stream to its end, or, once told to stop, to the end of what it already holds: past a
// time limit, a process that left the child's group may still hold the pipe open. A stream whose
// reading fails counts as empty.
Capture read_to_end(const FileDescriptor& stream, const FileDescriptor& stop) {
    Capture bytes;
    char buffer[65536];
    pollfd watched[] = {{stream.get(), POLLIN, 0}, {stop.get(), POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {};
        }
        if (watched[0].revents == 0) {
            return bytes; // told to stop, and nothing more waits in the pipe
        }
        const ssize_t count = read(stream.get(), buffer, sizeof buffer);
        if (count > 0) {
            bytes.append({buffer, static_cast<std::size_t>(count)});
        } else if (count == 0) {
            return bytes;
        } else if (errno != EINTR) {
            return {};
        }
    }
}

// Both streams are read at once, each on its own thread, so that a child filling one pipe never
// blocks while we wait on the other.
std::future<Capture> read_in_background(FileDescriptor stream, const FileDescriptor& stop) {
    return std::async(std::launch::async,
                      [stream = std::move(stream), &stop] { return read_to_end(stream, stop); });
}

// Tells the readers to finish with what the pipes hold: when the run gives up on the child, also on
// an early return.
class ReadersStop {
  public:
    explicit ReadersStop(const FileDescriptor& signal)
        : signal_(signal) {}
    ReadersStop(const ReadersStop&) = delete;
    ReadersStop& operator=(const ReadersStop&) = delete;
    ~ReadersStop() { now(); }

    void now() const {
        const char stop = 1;
        while (::write(signal_.get(), &stop, 1) < 0 && errno == EINTR) {
        }
    }

  private:
    const FileDescriptor& signal_;
};

} // namespace

Expected<RunResult, RunError> run(const Command& command) {
    const auto failed = [&](RunError::Step step, std::error_code cause) {
        return Unexpected(RunError{step, command.program(), cause});
    };
    auto stop_pipe = posix::open_pipe();
    if (!stop_pipe) {
        return failed(RunError::Step::start, stop_pipe.error());
    }
    // Declared before the child, so that on an early return the child and its group are killed and
    // the readers told to stop before they are joined, and the join cannot hang.
    std::future<Capture> output;
    std::future<Capture> errors;
    const ReadersStop stop_readers(stop_pipe->write_end);

    auto input_pipe = posix::open_pipe();
    auto output_pipe = posix::open_pipe();
    auto error_pipe = posix::open_pipe();
    for (const auto* pipe : {&input_pipe, &output_pipe, &error_pipe}) {
        if (!*pipe) {
            return failed(RunError::Step::start, pipe->error());
        }
    }
    // An interrupt kills the child's group; a descendant that left the group may still hold the pipes.
    auto child = Child::spawn(
        command, {input_pipe->read_end.get(), output_pipe->write_end.get(), error_pipe->write_end.get()},
        [&stop_readers] { stop_readers.now(); });
    if (!child) {
        return failed(RunError::Step::start, child.error());
    }
    // The child's ends are the child's alone now; a reader sees the end of its stream only once
    // every write end is closed.
    input_pipe->read_end.close();
    output_pipe->write_end.close();
    error_pipe->write_end.close();
    output = read_in_background(std::move(output_pipe->read_end), stop_pipe->read_end);
    errors = read_in_background(std::move(error_pipe->read_end), stop_pipe->read_end);
    // Nothing is ever written to the child: it sees the end of its input as the wait begins.
    input_pipe->write_end.close();

    const auto limit = wait_within_limit(*child, command, output, errors);
    if (!limit) {
        return failed(RunError::Step::wait, limit.error());
    }
    const auto exit_code = child->reap();
    if (!exit_code) {
        return failed(RunError::Step::wait, exit_code.error());
    }
    if (limit->timed_out) {
        stop_readers.now();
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
