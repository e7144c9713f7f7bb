#include "process/posix/process_table.hpp"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>

namespace vant::process::posix {

namespace {

using vant::posix::FileDescriptor;

// Through syscall: the wrappers' header of our C library lacks C++ linkage.
int open_process_descriptor(pid_t id) {
    return static_cast<int>(syscall(SYS_pidfd_open, id, 0));
}

void send_kill(const FileDescriptor& process) {
    syscall(SYS_pidfd_send_signal, process.get(), SIGKILL, nullptr, 0);
}

std::optional<pid_t> number_of(std::string_view text) {
    pid_t number = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
    return failure == std::errc() && end == text.data() + text.size() ? std::optional(number) : std::nullopt;
}

} // namespace

std::optional<ProcessEntry> process_entry(pid_t id) {
    std::ifstream file("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(file, line)) {
        return std::nullopt;
    }
    // The command's name, in parentheses, may hold blanks and parentheses of its own; the fields after
    // it are the state (the 3rd of the line), the parent (the 4th) and, 18 further on, the start (the
    // 22nd).
    const auto name_end = line.rfind(')');
    if (name_end == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(line.substr(name_end + 1));
    ProcessEntry entry{.id = id};
    fields >> entry.state >> entry.parent;
    std::string skipped;
    for (int field = 5; field < 22; ++field) {
        fields >> skipped;
    }
    fields >> entry.start;
    return fields ? std::optional(entry) : std::nullopt;
}

std::vector<ProcessEntry> all_processes() {
    std::vector<ProcessEntry> processes;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        if (const auto id = number_of(entry->path().filename().native())) {
            if (auto process = process_entry(*id)) {
                processes.push_back(*process);
            }
        }
    }
    return processes;
}

std::vector<ProcessEntry> descendants(std::span<const ProcessEntry> processes, pid_t root) {
    std::vector<ProcessEntry> found;
    std::vector<pid_t> parents = {root};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        for (const ProcessEntry& process : processes) {
            if (process.parent == parent && process.id != root) {
                found.push_back(process);
                parents.push_back(process.id);
            }
        }
    }
    return found;
}

bool holds_pipe(pid_t id, std::span<const ino_t> pipes) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc/" + std::to_string(id) + "/fd", error), end;
         !error && entry != end; entry.increment(error)) {
        const auto target = std::filesystem::read_symlink(entry->path(), error).native();
        for (const ino_t pipe : pipes) {
            if (target == "pipe:[" + std::to_string(pipe) + "]") {
                return true;
            }
        }
    }
    return false;
}

// The descriptor names the process that had the id when it was opened; the look at /proc afterwards
// tells whether that was still the same process. So the kill reaches it, or nothing.
FileDescriptor kill_if_same(const ProcessEntry& entry) {
    FileDescriptor process(open_process_descriptor(entry.id));
    const auto now = process_entry(entry.id);
    if (!process.is_open() || !now || now->start != entry.start || now->state == 'Z') {
        return {};
    }
    send_kill(process);
    return process;
}

void wait_until_ended(std::span<const FileDescriptor> ends) {
    for (const FileDescriptor& end : ends) {
        pollfd watch{.fd = end.get(), .events = POLLIN, .revents = 0};
        while (end.is_open() && ::poll(&watch, 1, -1) < 0 && errno == EINTR) {
        }
    }
}

} // namespace vant::process::posix
