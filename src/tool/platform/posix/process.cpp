#include "tool/platform/process.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <unistd.h>

extern char** environ;

namespace vant::tool::platform {

ProcessId current_process_id() {
    return static_cast<ProcessId>(::getpid());
}

ProcessId parent_process_id() {
    return static_cast<ProcessId>(::getppid());
}

bool is_process_alive(std::uint64_t id) {
    // kill() reads 0 and negative ids as process groups, so they must never reach it.
    if (id == 0 || id > static_cast<std::uint64_t>(INT_MAX)) {
        return false;
    }
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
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
