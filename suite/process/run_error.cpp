/*
 * Turns a RunError into its message, and reports the first capture that is not whole as a capture
 * error.
 */
#include "process/run.hpp"
#include "support/debug.hpp"

#include <fmt/format.h>

namespace vant::process {

std::string RunError::message() const {
    const std::string shown_program = debug::to_string(program);
    switch (step) {
    case Step::start:
        return fmt::format("could not start {}: {}", shown_program, cause.message());
    case Step::wait:
        return fmt::format("could not wait for {}: {}", shown_program, cause.message());
    case Step::capture:
        break;
    }
    // Only Step::capture gets here. Its stream and stream_size come from require_whole.
    return fmt::format("{} of {} held more than the {} bytes that a run keeps whole: the run ended it at {}",
                       stream, shown_program, capture_limit, stream_size);
}

Expected<Done, RunError> require_whole(const std::filesystem::path& program, const Capture& output,
                                       const Capture& errors) {
    // Standard output is checked first, so when both outgrew the limit, the error names standard
    // output.
    for (const auto& [name, capture] : {std::pair{"standard output", &output}, {"standard error", &errors}}) {
        if (!capture->whole()) {
            return Unexpected(RunError{.step = RunError::Step::capture,
                                       .program = program,
                                       .cause = {},
                                       .stream = name,
                                       .stream_size = capture->size()});
        }
    }
    return Done{};
}

} // namespace vant::process
