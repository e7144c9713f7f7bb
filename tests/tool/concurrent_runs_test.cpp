// Many runs of the tool at once on the same home: whatever the timing, the outcome is the same.

#include "tool/platform/inbox_watch.hpp"
#include "tool_test_support.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace vant::tool {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::contains;

constexpr int runs_at_once = 20;

// Runs of the tool started together, each on a thread of its own. A run that cannot be started (wine
// fails one now and then when many start at once) takes no part.
class RunsAtOnce {
  public:
    explicit RunsAtOnce(std::vector<process::Command> commands)
        : results_(commands.size()) {
        for (std::size_t i = 0; i < commands.size(); ++i) {
            threads_.emplace_back([this, i, command = std::move(commands[i])]() mutable {
                auto result = process::run(command.time_limit(120s));
                const std::lock_guard lock(mutex_);
                results_[i] = result ? std::optional(std::move(*result)) : std::nullopt;
                ++ended_;
                ended_changed_.notify_all();
            });
        }
    }
    ~RunsAtOnce() { wait(); }

    // Waits until all runs but `left` have ended, or a while has passed: a test that waits here in
    // vain fails on what the runs did.
    void wait_until_running(std::size_t left) {
        std::unique_lock lock(mutex_);
        ended_changed_.wait_for(lock, 60s, [&] { return ended_ + left >= results_.size(); });
    }

    // The results of the runs that started, once all have ended.
    std::vector<process::RunResult> results() {
        wait();
        std::vector<process::RunResult> started;
        for (auto& result : results_) {
            if (result) {
                started.push_back(*result);
            }
        }
        return started;
    }

  private:
    void wait() {
        for (auto& thread : threads_) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable ended_changed_;
    std::size_t ended_ = 0;
    std::vector<std::optional<process::RunResult>> results_;
    std::vector<std::thread> threads_;
};

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// Of many polls of one perch started together, one listens and every other is refused: one message
// is reported once.
TEST(ConcurrentRuns, OnePerchHasOneListener) {
    testing::PrivateHome home;
    const auto perch = home.vantery() / "p";
    fs::create_directories(perch);
    // The listener's record lands once it watches its inbox.
    auto perch_watch = platform::InboxWatch::open(perch);
    ASSERT_TRUE(perch_watch) << perch_watch.error().message();

    RunsAtOnce polls(std::vector(runs_at_once, testing::tool_command(home, {"poll", "p", "--once"})));
    for (;;) {
        const auto landed = perch_watch->next_arrival(std::chrono::steady_clock::now() + 60s);
        ASSERT_TRUE(landed && *landed) << "no listener came online";
        if (**landed == "info.json") {
            break;
        }
    }
    polls.wait_until_running(1);
    testing::put_file(perch / "inbox" / "hello.msg", "hello");

    const auto results = polls.results();
    ASSERT_GT(results.size(), 1U);
    std::size_t listeners = 0;
    for (const auto& run : results) {
        if (run.exit_code == 0) {
            ++listeners;
            EXPECT_EQ(count_of(run.standard_output, "<EVENT"), 1U) << run.standard_output;
        } else {
            EXPECT_EQ(run.exit_code, 1) << run.standard_error;
            EXPECT_TRUE(contains(run.standard_error, "DUPLICATE: p is already polled")) << run.standard_error;
        }
    }
    EXPECT_EQ(listeners, 1U);
}

// Agents started together all land in the live-agent record, so that a stop of all of them reaches
// every one.
TEST(ConcurrentRuns, EveryAgentStartedAtOnceIsRecordedAndStopped) {
    testing::PrivateHome home;
    std::vector<process::Command> starts;
    for (int i = 0; i < runs_at_once; ++i) {
        starts.push_back(testing::tool_command(home, {"live", "start", fmt::format("a{}", i)}));
    }
    std::set<std::string> started;
    for (const auto& run : RunsAtOnce(std::move(starts)).results()) {
        EXPECT_EQ(run.exit_code, 0) << run.standard_error;
        started.insert(run.standard_output.substr(0, run.standard_output.find(" started")));
    }
    const auto record =
        nlohmann::ordered_json::parse(testing::content_of(home.path() / ".claude" / "LIVE_AGENT_IDS.json"));
    std::set<std::string> recorded;
    for (const auto& id : record["ids"]) {
        recorded.insert(fmt::format("Live agent {}", id.get<std::string>()));
    }
    EXPECT_EQ(recorded, started);

    const auto stop = process::run(testing::tool_command(home, {"live", "stop", "--all"}));
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->exit_code, 0) << stop->standard_error;
    for (const auto& perch : fs::recursive_directory_iterator(home.vantery())) {
        EXPECT_NE(perch.path().filename(), "ready") << perch.path();
    }
}

} // namespace
} // namespace vant::tool
