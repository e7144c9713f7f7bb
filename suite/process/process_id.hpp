#pragma once

#include <cstdint>
#include <optional>

namespace vant::process {

// The id of this test program's process, as a perch names its listener.
std::uint32_t current_process_id();

// A process told apart from any later one that gets the same id: its id and the time it started, in
// the platform's own units.
struct ProcessIdentity {
    std::uint32_t id = 0;
    std::uint64_t start = 0;

    bool operator==(const ProcessIdentity&) const = default;
};

// The process that runs with this id now, if any. A process that we may not look into counts as
// running, under the time 0.
std::optional<ProcessIdentity> running_process(std::uint32_t id);

ProcessIdentity current_process_identity();

// Whether that very process still runs. What cannot be looked at counts as running: nothing of a run
// that may still be alive is ever taken for garbage.
inline bool is_running(const ProcessIdentity& process) {
    const auto running = running_process(process.id);
    return running && (running->start == process.start || running->start == 0);
}

} // namespace vant::process
