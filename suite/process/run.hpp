#pragma once

// Running a child to its end: standard input an empty pipe, standard output and standard error
// captured whole. A child that cannot be started or waited for is an error, and so is a stream larger
// than a run keeps (capture.hpp), at which the child is ended with everything it started; any exit,
// also a kill at the time limit or by an interrupt, is a result. Every platform starts the child through the
// live register (live_register.hpp), so that after an interrupt no child starts.

#include "process/capture.hpp"
#include "process/command.hpp"
#include "support/expected.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace vant::process {

// A child's death that neither it nor the runner chose, which is no exit code: a signal that the
// runner did not send (POSIX), or the status of an exception that ended it (Windows: 0xC0000005 for
// an access violation, and the like).
struct Crash {
    std::uint32_t code; // the signal's number, or the status
    std::string name;   // "SIGSEGV (signal 11)", "NTSTATUS 0xC0000005"
};

struct RunResult {
    // The child's exit code; -1 when its status carries none (ended by a signal), 1 when it was
    // killed at the time limit.
    int exit_code = -1;
    // The limit passed before the child, or something it started, let go of its output.
    bool timed_out = false;
    // What ended the child, when it was a crash; never the runner's own end of it, at the time limit
    // or at an interrupt.
    std::optional<Crash> crash;
    std::string standard_output;
    std::string standard_error;
};

struct RunError {
    enum class Step { start, wait, capture };

    Step step;
    std::filesystem::path program;
    std::error_code cause; // of a failed start or wait
    // Of `capture`: the stream that outgrew `capture_limit`, and how many bytes of it were read when
    // the run ended the child.
    std::string_view stream = {};
    std::uint64_t stream_size = 0;

    // "could not start "/bin/x": No such file or directory"; "standard error of "/bin/x" held more than
    // the 16777216 bytes that a run keeps whole: the run ended it at 16842752"
    std::string message() const;
};

// The run's error when either capture is not whole.
Expected<Done, RunError> require_whole(const std::filesystem::path& program, const Capture& output,
                                       const Capture& errors);

Expected<RunResult, RunError> run(const Command& command);

} // namespace vant::process
