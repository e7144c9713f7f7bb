// An interrupted run kills its children's groups, removes its temporary directories and ends with the
// failure status. A helper program (interrupted_run.cpp) is started, interrupted once its children
// run, and what it leaves behind is looked at.

#include "common/case_name.hpp"
#include "process/temp_dir.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vant::process {
namespace {

namespace fs = std::filesystem;
constexpr int children = 3;
constexpr int wait_limit_ms = 30'000;

// Starts the helper with TMPDIR set to `temporary`.
pid_t start_helper(const fs::path& temporary, const fs::path& started) {
    std::vector<std::string> environment = {fmt::format("TMPDIR={}", temporary.string())};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!std::string_view(*entry).starts_with("TMPDIR=")) {
            environment.emplace_back(*entry);
        }
    }
    std::vector<std::string> arguments = {INTERRUPTED_RUN_PATH, started.string(), std::to_string(children)};
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> result;
        for (std::string& text : texts) {
            result.push_back(text.data());
        }
        result.push_back(nullptr);
        return result;
    };
    pid_t helper = 0;
    const int failure = posix_spawn(&helper, INTERRUPTED_RUN_PATH, nullptr, nullptr,
                                    pointers(arguments).data(), pointers(environment).data());
    EXPECT_EQ(failure, 0) << std::strerror(failure);
    return failure == 0 ? helper : -1;
}

// The process ids the helper's children report, one per line; fewer when they do not come in time.
std::vector<pid_t> read_started(int fifo) {
    std::vector<pid_t> started;
    std::string pending;
    pollfd watch{.fd = fifo, .events = POLLIN, .revents = 0};
    while (started.size() < children && ::poll(&watch, 1, wait_limit_ms) > 0) {
        char buffer[256];
        const ssize_t count = ::read(fifo, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(count));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            started.push_back(std::stoi(pending.substr(0, end)));
        }
    }
    return started;
}

// The helper's exit status, or -1 when it has not ended in time (it is killed then).
int wait_for_exit(pid_t helper) {
    const int process = static_cast<int>(syscall(SYS_pidfd_open, helper, 0));
    pollfd watch{.fd = process, .events = POLLIN, .revents = 0};
    const bool ended = ::poll(&watch, 1, wait_limit_ms) > 0;
    ::close(process);
    if (!ended) {
        ::kill(helper, SIGKILL);
    }
    int status = 0;
    ::waitpid(helper, &status, 0);
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct InterruptCase {
    const char* name;
    int signal;
};

class Interrupt : public testing::TestWithParam<InterruptCase> {};

TEST_P(Interrupt, EndsTheChildrenRemovesTheDirectoriesAndFails) {
    const TempDir temporary = TempDir::create().value();
    const TempDir scratch = TempDir::create().value();
    const fs::path started_path = scratch.path() / "started";
    ASSERT_EQ(::mkfifo(started_path.c_str(), 0600), 0);
    // Open for reading and writing: neither this open nor the children's waits for the other side.
    const int fifo = ::open(started_path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fifo, 0);

    const pid_t helper = start_helper(temporary.path(), started_path);
    ASSERT_GT(helper, 0);
    const std::vector<pid_t> started = read_started(fifo);
    ::close(fifo);
    EXPECT_EQ(started.size(), std::size_t{children});
    EXPECT_EQ(std::distance(fs::directory_iterator(temporary.path()), fs::directory_iterator()), children)
        << "each child's directory exists while it runs";

    ::kill(helper, GetParam().signal);

    EXPECT_EQ(wait_for_exit(helper), 101);
    EXPECT_TRUE(fs::is_empty(temporary.path())) << "a temporary directory was left behind";
    for (const pid_t child : started) {
        errno = 0;
        EXPECT_EQ(::kill(child, 0), -1) << "child " << child << " still runs";
        EXPECT_EQ(errno, ESRCH) << "child " << child;
    }
}

INSTANTIATE_TEST_SUITE_P(Process, Interrupt,
                         testing::Values(InterruptCase{"sigint", SIGINT}, InterruptCase{"sigterm", SIGTERM}),
                         testing_support::CaseName{});

} // namespace
} // namespace vant::process
