#include "process/orphans.hpp"

#include "process/posix/process_table.hpp"
#include "process/posix/run_children.hpp"
#include "support/posix/handle.hpp"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <mutex>
#include <set>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vant::process {

namespace {

using posix::ProcessEntry;
using vant::posix::FileDescriptor;
using vant::posix::last_error;

std::mutex children_mutex;
std::set<pid_t> run_children; // started and not yet reaped, under the mutex
std::atomic<bool> adopting = false;

// Our children that no run started. Under the mutex.
std::vector<ProcessEntry> orphans_in(const std::vector<ProcessEntry>& processes) {
    std::vector<ProcessEntry> orphans;
    for (const ProcessEntry& process : processes) {
        if (process.parent == ::getpid() && !run_children.contains(process.id)) {
            orphans.push_back(process);
        }
    }
    return orphans;
}

// The orphan and all that is below it.
std::vector<ProcessEntry> tree_of(const std::vector<ProcessEntry>& processes, const ProcessEntry& orphan) {
    std::vector<ProcessEntry> tree = posix::descendants(processes, orphan.id);
    tree.insert(tree.begin(), orphan);
    return tree;
}

std::vector<FileDescriptor> kill_all(const std::vector<ProcessEntry>& processes) {
    std::vector<FileDescriptor> ends;
    for (const ProcessEntry& process : processes) {
        if (auto end = posix::kill_if_same(process); end.is_open()) {
            ends.push_back(std::move(end));
        }
    }
    return ends;
}

// An orphan is a child of ours, whose id names it until we reap it. Under the mutex.
void reap_ended_orphans() {
    for (const ProcessEntry& orphan : orphans_in(posix::all_processes())) {
        if (orphan.state == 'Z') {
            while (::waitpid(orphan.id, nullptr, WNOHANG) < 0 && errno == EINTR) {
            }
        }
    }
}

} // namespace

// Without the kernel's support orphans go to init, as they did before: nothing worse.
void adopt_orphans() {
    adopting = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

void end_orphans() {
    if (!adopting) {
        return;
    }
    std::vector<FileDescriptor> ends;
    {
        const std::lock_guard lock(children_mutex);
        const auto processes = posix::all_processes();
        for (const ProcessEntry& orphan : orphans_in(processes)) {
            std::ranges::move(kill_all(tree_of(processes, orphan)), std::back_inserter(ends));
        }
    }
    posix::wait_until_ended(ends);
    const std::lock_guard lock(children_mutex);
    reap_ended_orphans();
}

namespace posix {

Expected<pid_t, std::error_code> start_run_child(const std::function<int(pid_t&)>& spawn) {
    const std::lock_guard lock(children_mutex);
    pid_t id = 0;
    if (const int failure = spawn(id); failure != 0) {
        return Unexpected(std::error_code(failure, std::generic_category()));
    }
    run_children.insert(id);
    return id;
}

Expected<int, std::error_code> release_run_child(pid_t id) {
    const std::lock_guard lock(children_mutex);
    // Whatever goes wrong, it is no longer a run's child.
    run_children.erase(id);
    int status = 0;
    while (::waitpid(id, &status, 0) < 0) {
        if (errno != EINTR) {
            return Unexpected(last_error());
        }
    }
    if (adopting) {
        reap_ended_orphans();
    }
    return status;
}

void end_run_tree(std::optional<pid_t> unreaped_child, std::span<const ino_t> pipes) {
    std::vector<FileDescriptor> ends;
    {
        const std::lock_guard lock(children_mutex);
        const auto processes = all_processes();
        std::vector<ProcessEntry> doomed;
        if (unreaped_child) {
            doomed = descendants(processes, *unreaped_child);
        }
        if (adopting) {
            for (const ProcessEntry& orphan : orphans_in(processes)) {
                const auto tree = tree_of(processes, orphan);
                const auto holds_output = [&](const ProcessEntry& process) {
                    return holds_pipe(process.id, pipes);
                };
                if (std::ranges::any_of(tree, holds_output)) {
                    doomed.insert(doomed.end(), tree.begin(), tree.end());
                }
            }
        }
        if (unreaped_child) {
            // Unreaped, the child's id names it and its group alone.
            ::kill(-*unreaped_child, SIGKILL);
            ::kill(*unreaped_child, SIGKILL);
        }
        ends = kill_all(doomed);
    }
    wait_until_ended(ends);
}

} // namespace posix

} // namespace vant::process
