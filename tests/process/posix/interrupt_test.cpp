// An interrupted run ends its children with everything they started, removes its temporary
// directories and ends with the failure status. A helper program (interrupted_run.cpp) is started,
// interrupted once its children run, and what it leaves behind is looked at.

#include "common/case_name.hpp"
#include "process/process_id.hpp"
#include "process/run_directory.hpp"
#include "process/run_neighbours.hpp"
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

// The processes the helper's children report, one id per line, told apart from any later process with
// the same id; fewer when they do not come in time.
std::vector<ProcessIdentity> read_started(int fifo) {
    std::vector<ProcessIdentity> started;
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
            const auto id = static_cast<std::uint32_t>(std::stoul(pending.substr(0, end)));
            started.push_back(running_process(id).value_or(ProcessIdentity{id, 0}));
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

// The directories of the helper's run: the one directory named after it, and everything in there.
fs::path only_run_directory(const fs::path& temporary, pid_t helper) {
    const std::vector<fs::path> entries{fs::directory_iterator(temporary), fs::directory_iterator()};
    EXPECT_EQ(entries.size(), 1U);
    if (entries.empty()) {
        return {};
    }
    const auto owner = owner_of_run_directory(entries.front().filename().string());
    EXPECT_TRUE(owner && owner->id == static_cast<std::uint32_t>(helper)) << entries.front();
    return entries.front();
}

// A helper under way, its children started.
struct StartedHelper {
    pid_t id;
    std::vector<ProcessIdentity> children;
};

StartedHelper start_helper_and_its_children(const fs::path& temporary) {
    const TempDir scratch = TempDir::create().value();
    const fs::path started_path = scratch.path() / "started";
    EXPECT_EQ(::mkfifo(started_path.c_str(), 0600), 0);
    // Open for reading and writing: neither this open nor the children's waits for the other side.
    const int fifo = ::open(started_path.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(fifo, 0);
    const pid_t helper = start_helper(temporary, started_path);
    std::vector<ProcessIdentity> started = helper > 0 ? read_started(fifo) : std::vector<ProcessIdentity>{};
    ::close(fifo);
    EXPECT_EQ(started.size(), std::size_t{children});
    return {helper, std::move(started)};
}

// Ends the children that a helper left running: each by its group and by itself, as one of them left
// the group it was given, and reaped should it have come back to this program.
void end_children(const std::vector<ProcessIdentity>& left) {
    for (const ProcessIdentity& child : left) {
        if (is_running(child)) {
            const auto id = static_cast<pid_t>(child.id);
            ::kill(-id, SIGKILL);
            ::kill(id, SIGKILL);
            ::waitpid(id, nullptr, 0);
        }
    }
}

struct InterruptCase {
    const char* name;
    int signal;
};

class Interrupt : public testing::TestWithParam<InterruptCase> {};

TEST_P(Interrupt, EndsTheChildrenRemovesTheDirectoriesAndFails) {
    const TempDir temporary = TempDir::create().value();
    const auto [helper, started] = start_helper_and_its_children(temporary.path());
    ASSERT_GT(helper, 0);
    const fs::path run_directory = only_run_directory(temporary.path(), helper);
    EXPECT_EQ(std::distance(fs::directory_iterator(run_directory), fs::directory_iterator()), children)
        << "each child's directory exists while it runs";

    ::kill(helper, GetParam().signal);

    EXPECT_EQ(wait_for_exit(helper), 101);
    EXPECT_TRUE(fs::is_empty(temporary.path())) << "a temporary directory was left behind";
    for (const ProcessIdentity& child : started) {
        EXPECT_FALSE(is_running(child)) << "child " << child.id << " still runs";
    }
    end_children(started);
}

// A run killed outright cleans up nothing. The next run removes its directories, and only those of
// runs that no longer run.
TEST(KilledRun, ItsDirectoriesGoWithTheNextRunAndNothingElseDoes) {
    const TempDir temporary = TempDir::create().value();
    const auto killed = start_helper_and_its_children(temporary.path());
    ASSERT_GT(killed.id, 0);
    ::kill(killed.id, SIGKILL);
    wait_for_exit(killed.id);
    // Nothing ended the helper's children.
    end_children(killed.children);
    const fs::path left = only_run_directory(temporary.path(), killed.id);
    ASSERT_FALSE(fs::is_empty(left));

    const testing_support::RunNeighbours neighbours(temporary.path());

    const auto next = start_helper_and_its_children(temporary.path());
    ASSERT_GT(next.id, 0);
    EXPECT_FALSE(fs::exists(left));
    neighbours.expect_kept();
    EXPECT_TRUE(fs::exists(temporary.path() / run_directory_name(*running_process(next.id))));

    ::kill(next.id, SIGINT);
    EXPECT_EQ(wait_for_exit(next.id), 101);
}

INSTANTIATE_TEST_SUITE_P(Process, Interrupt,
                         testing::Values(InterruptCase{"sigint", SIGINT}, InterruptCase{"sigterm", SIGTERM},
                                         InterruptCase{"sighup", SIGHUP}),
                         testing_support::CaseName{});

} // namespace
} // namespace vant::process
