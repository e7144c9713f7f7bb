#include "process/process_id.hpp"

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace vant::process {

namespace {

// The process's state and its start, in clock ticks since boot, from its line in /proc; nothing when
// it has no such line.
struct ProcessStatus {
    char state;
    std::uint64_t start;
};

std::optional<ProcessStatus> status_of(std::uint32_t id) {
    std::ifstream file("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(file, line)) {
        return std::nullopt;
    }
    // The command's name, in parentheses, may hold blanks and parentheses of its own; the fields after
    // it are the state (the 3rd of the line) and, 19 further on, the start (the 22nd).
    const auto name_end = line.rfind(')');
    if (name_end == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(line.substr(name_end + 1));
    ProcessStatus status{};
    fields >> status.state;
    std::string skipped;
    for (int field = 4; field < 22; ++field) {
        fields >> skipped;
    }
    fields >> status.start;
    return fields ? std::optional(status) : std::nullopt;
}

} // namespace

std::uint32_t current_process_id() {
    return static_cast<std::uint32_t>(::getpid());
}

std::optional<ProcessIdentity> running_process(std::uint32_t id) {
    const auto status = status_of(id);
    if (!status) {
        // Without /proc nothing can be told: every process counts as running.
        return status_of(current_process_id()) ? std::nullopt : std::optional(ProcessIdentity{id, 0});
    }
    // A zombie has ended; only its parent has yet to hear of it.
    if (status->state == 'Z' || status->state == 'X') {
        return std::nullopt;
    }
    return ProcessIdentity{id, status->start};
}

ProcessIdentity current_process_identity() {
    return running_process(current_process_id()).value_or(ProcessIdentity{current_process_id(), 0});
}

} // namespace vant::process
