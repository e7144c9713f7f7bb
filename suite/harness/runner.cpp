/*
 * Runs the selected tests, each on a thread of its own, with at most settings_.threads running at
 * once, while the calling thread alone talks to the reporter. Each test thread runs execute, which
 * captures output, times the call and judges its verdict, then pushes the result into Completions.
 * collect_one pops the results, joins their threads and records them, and gives long-running
 * notices while it waits. Reporter events go in order: run_started, test_started at launch,
 * test_finished when collected, run_finished after sorting.
 */
#include "harness/runner.hpp"

#include "harness/assertions.hpp"
#include "harness/output.hpp"
#include "harness/thread_name.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace vant::harness {

namespace {

using Clock = std::chrono::steady_clock;

TestResult result_of(const TestCase& test, Outcome outcome, std::string message = {}) {
    TestResult result;
    result.test = &test;
    result.outcome = outcome;
    result.message = std::move(message);
    return result;
}

// Whatever ends a test early becomes its failure text.
Verdict call(TestFunction function) {
    try {
        return function();
    } catch (const TestStop& stop) {
        return Unexpected(
            fmt::format("{}\n  at {}:{}", stop.message(), stop.where().file_name(), stop.where().line()));
    } catch (const std::exception& error) {
        return Unexpected(fmt::format("the test ended with an exception: {}", error.what()));
    } catch (...) {
        return Unexpected(std::string("the test ended with an exception of unknown type"));
    }
}

// A test that is expected to fail passes by failing, and with the expected text where one is given.
TestResult judge(const TestCase& test, Verdict verdict) {
    const ExpectedFailure& expected = test.expected_failure;
    // Without an expected failure the verdict decides the outcome directly. Otherwise the outcome
    // is inverted, and a containing expectation also requires its text to appear in the failure
    // message.
    if (expected.kind == ExpectedFailure::Kind::none) {
        return verdict ? result_of(test, Outcome::passed) : result_of(test, Outcome::failed, verdict.error());
    }
    if (verdict) {
        return result_of(test, Outcome::failed, "the test passed although it was expected to fail");
    }
    const std::string& message = verdict.error();
    if (expected.kind == ExpectedFailure::Kind::containing &&
        message.find(expected.text) == std::string::npos) {
        return result_of(test, Outcome::failed,
                         fmt::format("the failure lacks the expected text\n  failure: {:?}\n expected: {:?}",
                                     message, expected.text));
    }
    return result_of(test, Outcome::passed);
}

TestResult execute(const TestCase& test, bool capture) {
    // The capture is made on the test thread, since its sink is per thread, and ends when execute
    // returns.
    std::optional<OutputCapture> captured;
    if (capture) {
        captured.emplace();
    }
    const Clock::time_point start = Clock::now();
    TestResult result = judge(test, call(test.function));
    result.duration = Clock::now() - start;
    if (captured) {
        result.output = captured->take();
    }
    return result;
}

// Test threads hand their results to the run's own thread, which alone talks to the reporter.
class Completions {
  public:
    void push(std::size_t slot, TestResult result) {
        {
            const std::lock_guard lock(mutex_);
            done_.emplace_back(slot, std::move(result));
        }
        // The notify comes after the lock is released, so the woken thread does not block on it.
        arrived_.notify_one();
    }

    // The next result to arrive, or nothing if none has by the deadline.
    std::optional<std::pair<std::size_t, TestResult>>
    wait_for_next(std::optional<Clock::time_point> deadline) {
        std::unique_lock lock(mutex_);
        const auto arrived = [this] { return !done_.empty(); };
        // With no notice pending there is no deadline, and the wait lasts until a result arrives.
        if (!deadline) {
            arrived_.wait(lock, arrived);
        } else if (!arrived_.wait_until(lock, *deadline, arrived)) {
            return std::nullopt;
        }
        std::pair<std::size_t, TestResult> next = std::move(done_.front());
        done_.pop_front();
        return next;
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::pair<std::size_t, TestResult>> done_;
};

class Run {
  public:
    Run(const Selection& selection, const RunSettings& settings, Reporter& reporter)
        : plan_(selection.tests)
        , settings_(settings)
        , reporter_(reporter)
        , threads_(plan_.size()) {
        summary_.tally.filtered_out = selection.filtered_out;
    }

    RunSummary run() {
        const Clock::time_point start = Clock::now();
        reporter_.run_started(plan_.size(), settings_.shuffle_seed);
        for (std::size_t slot = 0; slot < plan_.size(); ++slot) {
            // E.g. with 4 threads, slot 4 is not launched until one of the first four results has
            // been collected.
            while (running_ == settings_.threads) {
                collect_one();
            }
            take_up(slot);
        }
        while (running_ > 0) {
            collect_one();
        }
        summary_.elapsed = Clock::now() - start;
        // Results are recorded in completion order; sorting by name keeps the summary's lists
        // stable.
        const auto by_name = [](const TestResult& a, const TestResult& b) {
            return a.test->name < b.test->name;
        };
        std::ranges::sort(summary_.failures, by_name);
        std::ranges::sort(summary_.successes, by_name);
        reporter_.run_finished(summary_);
        return std::move(summary_);
    }

  private:
    void take_up(std::size_t slot) {
        const PlannedTest& planned = plan_[slot];
        const TestCase& test = *planned.test;
        reporter_.test_started(test);
        // An ignored test still gets test_started and is then recorded at once, without a thread.
        if (planned.ignored) {
            record(result_of(test, Outcome::ignored, std::string(test.ignore_reason.value_or(""))));
            return;
        }
        try {
            // The lambda holds test, by reference into plan_, and this. Both outlive the thread,
            // because the thread is joined in collect_one before run returns.
            threads_[slot] = std::thread([&test, slot, capture = settings_.capture, this] {
                name_current_thread(test.name);
                completions_.push(slot, execute(test, capture));
            });
            ++running_;
            notice_due_.emplace(slot, Clock::now() + settings_.long_running_notice);
        } catch (const std::system_error& error) {
            record(result_of(test, Outcome::failed, fmt::format("no thread for the test: {}", error.what())));
        }
    }

    // Waits for the next result; meanwhile says once of each test that runs past the notice time
    // that it does.
    void collect_one() {
        for (;;) {
            const auto first_due =
                std::ranges::min_element(notice_due_, {}, [](const auto& due) { return due.second; });
            const auto deadline =
                first_due == notice_due_.end() ? std::nullopt : std::optional(first_due->second);
            if (auto done = completions_.wait_for_next(deadline)) {
                auto& [slot, result] = *done;
                // The thread has already pushed its result, so joining only waits for it to exit.
                threads_[slot].join();
                // The notice may already be gone if it was given; erasing a missing key does
                // nothing.
                notice_due_.erase(slot);
                --running_;
                record(std::move(result));
                return;
            }
            // Reaching here means the wait timed out, so first_due is valid. Erasing it means each
            // test gets at most one notice.
            reporter_.test_running_long(*plan_[first_due->first].test, settings_.long_running_notice);
            notice_due_.erase(first_due);
        }
    }

    void record(TestResult result) {
        // The reporter sees every result; ignored ones are then only counted and kept in neither
        // list.
        reporter_.test_finished(result);
        Tally& tally = summary_.tally;
        switch (result.outcome) {
        case Outcome::passed:
            ++tally.passed;
            summary_.successes.push_back(std::move(result));
            break;
        case Outcome::failed:
            ++tally.failed;
            summary_.failures.push_back(std::move(result));
            break;
        case Outcome::ignored:
            ++tally.ignored;
            break;
        }
    }

    const std::vector<PlannedTest>& plan_;
    const RunSettings settings_;
    Reporter& reporter_;
    std::vector<std::thread> threads_;
    Completions completions_;
    std::size_t running_ = 0;
    std::map<std::size_t, Clock::time_point> notice_due_; // by slot, until given or the test ends
    RunSummary summary_;
};

} // namespace

RunSummary run_tests(const Selection& selection, const RunSettings& settings, Reporter& reporter) {
    return Run(selection, settings, reporter).run();
}

} // namespace vant::harness
