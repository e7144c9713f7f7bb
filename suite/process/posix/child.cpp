#include "process/child.hpp"

#include "process/live_register.hpp"
#include "process/posix/pipe.hpp"
#include "process/posix/run_children.hpp"
#include "support/posix/handle.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <mutex>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char** environ;

namespace vant::process {

using vant::posix::FileDescriptor;
using vant::posix::last_error;

// The child leads a process group of its own, so that one kill reaches most of what it started; the
// rest is found by its descent and by the pipes it holds (run_children.hpp). Our ends of the child's
// pipes live here, and with them the pipe that stops the readers: a reader watches both.
struct Child::State {
    pid_t id = 0;
    // Ending the child and reaping it exclude each other: once reaped, its id may name another process.
    std::mutex mutex;
    bool reaped = false;
    bool ended_by_us = false; // so that its death by our kill is no crash
    FileDescriptor input;
    FileDescriptor output;
    FileDescriptor error;
    std::array<ino_t, 2> output_pipes{};
    posix::Pipe stop;
    // Until the run is done with the child, also after its reap: then an interrupt still ends what
    // the child left behind (orphans.hpp) and stops the readers. Last, so that it goes first.
    std::optional<Registration> registration;

    void end_all() {
        const std::lock_guard lock(mutex);
        if (!reaped) {
            ended_by_us = true;
        }
        posix::end_run_tree(reaped ? std::nullopt : std::optional(id), output_pipes);
    }

    void stop_readers() const {
        const char stop_mark = 1;
        while (::write(stop.write_end.get(), &stop_mark, 1) < 0 && errno == EINTR) {
        }
    }
};

namespace {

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

// The descriptors that become the child's standard input, output and error.
struct Streams {
    int input;
    int output;
    int error;
};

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
    int prepare(const Streams& streams) {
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

// How /proc names a pipe that some process holds.
ino_t inode_of(const FileDescriptor& pipe) {
    struct stat status {};
    ::fstat(pipe.get(), &status);
    return status.st_ino;
}

Crash crash_by(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    return {
        .code = static_cast<std::uint32_t>(signal),
        .name = abbreviation == nullptr ? fmt::format("signal {}", signal)
                                        : fmt::format("SIG{} (signal {})", abbreviation, signal),
    };
}

} // namespace

// posix_spawn rather than fork and exec: it is safe in a process with many threads, and it reports a
// failed exec (a missing or non-executable program) as its own error instead of a child that exits
// 127.
Expected<Child, std::error_code> Child::start(const Command& command) {
    auto state = std::make_shared<State>();
    auto stop = posix::open_pipe();
    auto input = posix::open_pipe();
    auto output = posix::open_pipe();
    auto error = posix::open_pipe();
    for (const auto* pipe : {&stop, &input, &output, &error}) {
        if (!*pipe) {
            return Unexpected(pipe->error());
        }
    }
    SpawnSettings settings;
    if (const int failure =
            settings.prepare({input->read_end.get(), output->write_end.get(), error->write_end.get()});
        failure != 0) {
        return Unexpected(std::error_code(failure, std::generic_category()));
    }
    std::vector<std::string> arguments = child_arguments(command);
    std::vector<std::string> environment = child_environment(command);
    auto start = ChildStart::begin();
    if (!start) {
        return Unexpected(start.error());
    }
    const auto id = posix::start_run_child([&](pid_t& started) {
        return posix_spawn(&started, command.program().c_str(), settings.actions(), settings.attributes(),
                           c_strings(arguments).data(), c_strings(environment).data());
    });
    if (!id) {
        return Unexpected(id.error());
    }
    state->id = *id;
    // The child's ends are the child's alone now; a reader sees the end of its stream only once every
    // write end is closed.
    state->input = std::move(input->write_end);
    state->output = std::move(output->read_end);
    state->error = std::move(error->read_end);
    state->stop = std::move(*stop);
    state->output_pipes = {inode_of(state->output), inode_of(state->error)};
    // Something the child started may still hold the pipes after all was ended: the readers are
    // stopped too.
    state->registration = std::move(start).value().started([ended = state.get()] {
        ended->end_all();
        ended->stop_readers();
    });
    return Child(std::move(state));
}

Child::~Child() {
    if (!state_) {
        return;
    }
    if (!state_->reaped) {
        end_all();
        (void)reap();
    }
    stop_readers();
}

void Child::close_input() {
    state_->input.close();
}

// A pidfd becomes readable when the process ends, so poll waits exactly until the end or the
// deadline, with neither a sleep nor a signal handler.
Expected<bool, std::error_code> Child::wait_until(std::chrono::steady_clock::time_point deadline) const {
    const FileDescriptor process(open_process_descriptor(state_->id));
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

void Child::end_all() const {
    state_->end_all();
}

void Child::stop_readers() const {
    state_->stop_readers();
}

// The wait for its end takes no lock, so that it may be ended meanwhile; only the release does.
Expected<Child::End, std::error_code> Child::reap() {
    State& state = *state_;
    std::error_code failure;
    siginfo_t ended{};
    while (waitid(P_PID, static_cast<id_t>(state.id), &ended, WEXITED | WNOWAIT) < 0) {
        if (errno != EINTR) {
            failure = last_error();
            break;
        }
    }
    const auto status = [&] {
        const std::lock_guard lock(state.mutex);
        // Whatever goes wrong, the child is no longer ours to end or to wait for.
        state.reaped = true;
        return posix::release_run_child(state.id);
    }();
    if (failure || !status) {
        return Unexpected(failure ? failure : status.error());
    }
    if (WIFEXITED(*status)) {
        return End{.exit_code = WEXITSTATUS(*status), .crash = std::nullopt};
    }
    // Read once reaped, when nothing changes it any more.
    if (WIFSIGNALED(*status) && !state.ended_by_us) {
        return End{.exit_code = -1, .crash = crash_by(WTERMSIG(*status))};
    }
    return End{};
}

void Child::Reader::end_run() const {
    state_->end_all();
    state_->stop_readers();
}

// Reads to the end of the stream, or, once told to stop, to the end of what it already holds: a
// process that left the child's group may still hold the pipe open.
bool Child::Reader::read(const std::function<bool(std::string_view)>& take) const {
    const FileDescriptor& stream = stream_ == Stream::output ? state_->output : state_->error;
    char buffer[65536];
    pollfd watched[] = {{stream.get(), POLLIN, 0}, {state_->stop.read_end.get(), POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (watched[0].revents == 0) {
            return true; // told to stop, and nothing more waits in the pipe
        }
        const ssize_t count = ::read(stream.get(), buffer, sizeof buffer);
        if (count > 0) {
            if (!take({buffer, static_cast<std::size_t>(count)})) {
                return true;
            }
        } else if (count == 0) {
            return true;
        } else if (errno != EINTR) {
            return false;
        }
    }
}

} // namespace vant::process
