#include "tool/platform/process.hpp"

#include "support/decimal.hpp"
#include "support/posix/handle.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ranges>
#include <signal.h>
#include <unistd.h>

extern char** environ;

namespace vant::tool::platform {

namespace {

struct ProcessStatus {
    char state;
    std::uint64_t start; // in clock ticks since boot
};

// The process's state and start from its line in /proc; nothing when it has no readable one.
std::optional<ProcessStatus> status_of(std::uint64_t id) {
    const auto path = "/proc/" + std::to_string(id) + "/stat";
    const posix::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.is_open()) {
        return std::nullopt;
    }
    // The line is a few hundred bytes: its name is at most 16 characters, every other field a number.
    std::array<char, 1024> buffer{};
    std::size_t filled = 0;
    for (;;) {
        const auto length = ::read(file.get(), buffer.data() + filled, buffer.size() - filled);
        if (length < 0 && errno == EINTR) {
            continue;
        }
        if (length <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(length);
    }
    const std::string_view line(buffer.data(), filled);
    // The name, in parentheses, may hold blanks and parentheses of its own; after it come the state
    // (the 3rd field of the line) and, 19 fields further on, the start (the 22nd).
    const auto name_end = line.rfind(')');
    if (name_end == std::string_view::npos) {
        return std::nullopt;
    }
    std::vector<std::string_view> fields;
    for (const auto field : std::views::split(line.substr(name_end + 1), ' ')) {
        if (!field.empty()) {
            fields.emplace_back(field.begin(), field.end());
        }
    }
    if (fields.size() < 20 || fields[0].size() != 1) {
        return std::nullopt;
    }
    const auto start = decimal_number<std::uint64_t>(fields[19]);
    if (!start) {
        return std::nullopt;
    }
    return ProcessStatus{fields[0][0], *start};
}

} // namespace

ProcessId current_process_id() {
    return static_cast<ProcessId>(::getpid());
}

ProcessId parent_process_id() {
    return static_cast<ProcessId>(::getppid());
}

std::optional<ProcessIdentity> running_process(std::uint64_t id) {
    // kill() reads 0 and negative ids as process groups, so they must never reach it.
    if (id == 0 || id > static_cast<std::uint64_t>(INT_MAX)) {
        return std::nullopt;
    }
    if (const auto status = status_of(id)) {
        // A zombie has ended; only its parent has yet to hear of it.
        if (status->state == 'Z' || status->state == 'X') {
            return std::nullopt;
        }
        return ProcessIdentity{id, status->start};
    }
    // No /proc, or one that hides other users' processes: the process exists or it does not.
    if (::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM) {
        return ProcessIdentity{id, 0};
    }
    return std::nullopt;
}

void let_oversized_writes_fail() {
    ::signal(SIGXFSZ, SIG_IGN);
}

std::filesystem::path current_executable() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

ContinuationFailure continue_in(const std::filesystem::path& executable, char** arguments,
                                const std::vector<std::pair<std::string, std::string>>& extra_environment) {
    std::vector<std::string> assignments;
    for (const auto& [name, value] : extra_environment) {
        assignments.push_back(name + "=" + value);
    }
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view assignment(*entry);
        const bool replaced =
            std::any_of(extra_environment.begin(), extra_environment.end(),
                        [&](const auto& extra) { return assignment.starts_with(extra.first + "="); });
        if (!replaced) {
            environment.push_back(*entry);
        }
    }
    for (auto& assignment : assignments) {
        environment.push_back(assignment.data());
    }
    environment.push_back(nullptr);

    ::execve(executable.c_str(), arguments, environment.data());
    return {"exec", std::strerror(errno)};
}

} // namespace vant::tool::platform
