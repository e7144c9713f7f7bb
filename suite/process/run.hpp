#pragma once

// Running a child to its end: standard input an empty pipe, standard output and standard error
// captured up to a limit. Only a child that cannot be started or waited for is an error; any exit,
// also a kill at the time limit or by an interrupt, is a result. Every platform starts the child
// through the live register (live_register.hpp), so that after an interrupt no child starts.

#include "process/command.hpp"
#include "support/expected.hpp"

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace vant::process {

// What a run keeps of each stream at most: its start and its end, with the size of the cut between
// them (see BoundedText).
inline constexpr std::size_t capture_limit = 1024 * 1024;

struct RunResult {
    // The child's exit code; -1 when its status carries none (ended by a signal), 1 when it was
    // killed at the time limit.
    int exit_code = -1;
    // The limit passed before the child, or something it started, let go of its output.
    bool timed_out = false;
    std::string standard_output;
    std::string standard_error;
};

struct RunError {
    enum class Step { start, wait };

    Step step;
    std::filesystem::path program;
    std::error_code cause;

    // "could not start "/bin/x": No such file or directory"
    std::string message() const;
};

Expected<RunResult, RunError> run(const Command& command);

} // namespace vant::process
