#include "process/posix/child.hpp"

#include "support/posix/handle.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char** environ;

namespace vant::process::posix {
namespace {

using vant::posix::FileDescriptor;
using vant::posix::last_error;

// Our environment without the command's variables left out, and with those it sets on top. Nobody
// changes our own environment while tests run, so reading it from several threads at once is safe.
std::vector<std::string> child_environment(const Command& command) {
    const auto& added = command.environment();
    const auto is_replaced = [&](std::string_view name) {
        return std::ranges::find(command.removed_environment(), name) !=
                   command.removed_environment().end() ||
               std::ranges::any_of(
                   added, [&](const EnvironmentVariable& variable) { return variable.name == name; });
    };
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (!is_replaced(text.substr(0, text.find('=')))) {
            entries.emplace_back(text);
        }
    }
    for (const EnvironmentVariable& variable : added) {
        entries.push_back(variable.name + "=" + variable.value);
    }
    return entries;
}

std::vector<std::string> child_arguments(const Command& command) {
    std::vector<std::string> arguments{command.program().string()};
    arguments.insert(arguments.end(), command.arguments().begin(), command.arguments().end());
    return arguments;
}

// The null-terminated array of C strings that exec takes; the texts must outlive it.
std::vector<char*> c_strings(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

class SpawnSettings {
  public:
    SpawnSettings() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;
    ~SpawnSettings() {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }

    // The streams become 0, 1 and 2; every other descriptor of ours is close-on-exec. The child
    // leads a new process group, starts with no signal blocked, and takes SIGPIPE's default action
    // even when we ignore it.
    int prepare(const Child::Streams& streams) {
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        const int results[] = {
            posix_spawn_file_actions_adddup2(&actions_, streams.input, STDIN_FILENO),
            posix_spawn_file_actions_adddup2(&actions_, streams.output, STDOUT_FILENO),
            posix_spawn_file_actions_adddup2(&actions_, streams.error, STDERR_FILENO),
            posix_spawnattr_setflags(&attributes_,
                                     POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF),
            posix_spawnattr_setpgroup(&attributes_, 0),
            posix_spawnattr_setsigmask(&attributes_, &none),
            posix_spawnattr_setsigdefault(&attributes_, &defaults),
        };
        const auto failed = std::ranges::find_if(results, [](int result) { return result != 0; });
        return failed == std::end(results) ? 0 : *failed;
    }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

  private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// Through syscall: the wrapper's header of our C library lacks C++ linkage.
int open_process_descriptor(pid_t id) {
    return static_cast<int>(syscall(SYS_pidfd_open, id, 0));
}

} // namespace

// posix_spawn rather than fork and exec: it is safe in a process with many threads, and it reports a
// failed exec (a missing or non-executable program) as its own error instead of a child that exits
// 127.
Expected<Child, std::error_code> Child::spawn(const Command& command, const Streams& streams,
                                              std::function<void()> also_on_interrupt) {
    SpawnSettings settings;
    if (const int failure = settings.prepare(streams); failure != 0) {
        return Unexpected(std::error_code(failure, std::generic_category()));
    }
    std::vector<std::string> arguments = child_arguments(command);
    std::vector<std::string> environment = child_environment(command);
    auto start = ChildStart::begin();
    if (!start) {
        return Unexpected(start.error());
    }
    pid_t id = 0;
    const int failure = posix_spawn(&id, command.program().c_str(), settings.actions(), settings.attributes(),
                                    c_strings(arguments).data(), c_strings(environment).data());
    if (failure != 0) {
        return Unexpected(std::error_code(failure, std::generic_category()));
    }
    auto registration = std::move(start).value().started([id, also = std::move(also_on_interrupt)] {
        ::kill(-id, SIGKILL);
        also();
    });
    return Child(id, std::move(registration));
}

Child::Child(Child&& other) noexcept
    : id_(std::exchange(other.id_, 0))
    , reaped_(other.reaped_)
    , registration_(std::exchange(other.registration_, std::nullopt)) {}

Child::~Child() {
    if (id_ > 0 && !reaped_) {
        kill_all();
        reap();
    }
}

// A pidfd becomes readable when the process ends, so poll waits exactly until the end or the
// deadline, with neither a sleep nor a signal handler.
Expected<bool, std::error_code> Child::wait_until(std::chrono::steady_clock::time_point deadline) const {
    const FileDescriptor process(open_process_descriptor(id_));
    if (!process.is_open()) {
        return Unexpected(last_error());
    }
    pollfd watch{.fd = process.get(), .events = POLLIN, .revents = 0};
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int ready =
            poll(&watch, 1, static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, INT_MAX)));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 && std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        if (ready < 0 && errno != EINTR) {
            return Unexpected(last_error());
        }
    }
}

void Child::kill_all() const {
    ::kill(-id_, SIGKILL);
}

Expected<int, std::error_code> Child::reap() {
    // Whatever goes wrong, the child is no longer ours to kill or to wait for.
    reaped_ = true;
    siginfo_t ended{};
    while (waitid(P_PID, static_cast<id_t>(id_), &ended, WEXITED | WNOWAIT) < 0) {
        if (errno != EINTR) {
            registration_.reset();
            return Unexpected(last_error());
        }
    }
    registration_.reset();
    int status = 0;
    while (waitpid(id_, &status, 0) < 0) {
        if (errno != EINTR) {
            return Unexpected(last_error());
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace vant::process::posix
