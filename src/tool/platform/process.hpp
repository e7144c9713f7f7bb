#pragma once

// The operating-system services the tool needs about processes. Everything platform-specific stays
// behind these few functions.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vant::tool::platform {

using ProcessId = std::uint32_t;

// This run's process, as its caller knows it: on Windows, a build that the run was handed over to
// answers for the trampoline that started it and waits for it, as exec keeps the process on POSIX.
ProcessId current_process_id();

// The process that started this run: for the tool, the agent session that runs it, also past a
// trampoline.
ProcessId parent_process_id();

// A process told apart from any later one that gets the same id (under wine ids repeat after each
// start of its server): its id and when it started, in the platform's own units (clock ticks since
// boot on Linux, the creation time on Windows), or 0 where that cannot be told.
struct ProcessIdentity {
    std::uint64_t id = 0;
    std::uint64_t start = 0;

    bool operator==(const ProcessIdentity&) const = default;
};

// The process that runs with this id now, if any. Ids that no process can have (0, or beyond the
// platform's range, as a stale or hand-written record may hold) name none. A process that exists but
// may not be looked into runs, under the start 0.
std::optional<ProcessIdentity> running_process(std::uint64_t id);

// Whether that very process still runs. Where either start is unknown, the id alone decides.
inline bool is_running(const ProcessIdentity& process) {
    const auto running = running_process(process.id);
    return running && (process.start == 0 || running->start == 0 || running->start == process.start);
}

// The process with this id as `running_process` tells it; the id alone when none runs under it.
inline ProcessIdentity identity_of(std::uint64_t id) {
    return running_process(id).value_or(ProcessIdentity{id, 0});
}

// A write beyond the file-size limit (`ulimit -f`) fails with an error the tool reports, instead of
// ending the process without a word (SIGXFSZ) and leaving a half-written file behind.
void let_oversized_writes_fail();

// The running executable's path, or an empty path when the platform cannot tell.
std::filesystem::path current_executable();

struct ContinuationFailure {
    std::string_view step; // how the platform continues elsewhere: "exec", or "spawn" on Windows
    std::string reason;
};

// Continues this run in another executable with the same arguments and `extra_environment` set on top
// of ours: exec on POSIX; on Windows the executable is started with our standard handles and the
// rest of our command line, waited for, and its exit code becomes ours. Returns only when that fails.
ContinuationFailure continue_in(const std::filesystem::path& executable, char** arguments,
                                const std::vector<std::pair<std::string, std::string>>& extra_environment);

} // namespace vant::tool::platform
