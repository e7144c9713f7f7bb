#include "process/process_id.hpp"

#include "process/posix/process_table.hpp"

#include <unistd.h>

namespace vant::process {

std::uint32_t current_process_id() {
    return static_cast<std::uint32_t>(::getpid());
}

std::optional<ProcessIdentity> running_process(std::uint32_t id) {
    const auto entry = posix::process_entry(static_cast<pid_t>(id));
    if (!entry) {
        // Without /proc nothing can be told: every process counts as running.
        return posix::process_entry(::getpid()) ? std::nullopt : std::optional(ProcessIdentity{id, 0});
    }
    // A zombie has ended; only its parent has yet to hear of it.
    if (entry->state == 'Z' || entry->state == 'X') {
        return std::nullopt;
    }
    return ProcessIdentity{id, entry->start};
}

ProcessIdentity current_process_identity() {
    return running_process(current_process_id()).value_or(ProcessIdentity{current_process_id(), 0});
}

} // namespace vant::process
