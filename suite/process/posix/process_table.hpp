#pragma once

// The processes of the machine as /proc shows them, for finding what a child started wherever it
// went, and for ending a process by its id without ever hitting another that took the id over.

#include "support/posix/handle.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <sys/types.h>
#include <vector>

namespace vant::process::posix {

struct ProcessEntry {
    pid_t id = 0;
    pid_t parent = 0;
    char state = '?';        // 'Z' for a process that has ended and is not yet reaped
    std::uint64_t start = 0; // in clock ticks since boot: no later process with the same id has the same
};

// The process with this id; nothing when there is none, or /proc cannot tell.
std::optional<ProcessEntry> process_entry(pid_t id);

// Every process that /proc shows now.
std::vector<ProcessEntry> all_processes();

// The processes in `processes` below `root`, children before their own children.
std::vector<ProcessEntry> descendants(std::span<const ProcessEntry> processes, pid_t root);

// Whether the process holds a descriptor of one of the pipes, given by their inode numbers.
bool holds_pipe(pid_t id, std::span<const ino_t> pipes);

// Kills the process if it is still the one that `entry` saw. A descriptor that becomes readable once
// it has ended, or none when nothing was killed.
vant::posix::FileDescriptor kill_if_same(const ProcessEntry& entry);

// Waits until each process of these descriptors has ended.
void wait_until_ended(std::span<const vant::posix::FileDescriptor> ends);

} // namespace vant::process::posix
