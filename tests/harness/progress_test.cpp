// A run shows its progress as it goes, whatever reads the report: each outcome is flushed the moment
// its test finishes, and a test that runs long is named once while it still runs.

#include "common/case_name.hpp"
#include "harness/assertions.hpp"
#include "harness/entry.hpp"
#include "harness/reporter.hpp"
#include "harness/runner.hpp"
#include "harness_run.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vant::harness {
namespace {

using namespace std::chrono_literals;
using testing_support::passes;
using testing_support::record;

// A report stream of which a reader sees only what was flushed, as through a pipe.
class FlushedReport : public std::stringbuf {
  public:
    // Whether `text` has been flushed, waiting for it a while.
    bool shows(std::string_view text) {
        std::unique_lock lock(mutex_);
        return flushed_changed_.wait_for(lock, 10s, [&] { return flushed_.find(text) != std::string::npos; });
    }

  protected:
    int sync() override {
        {
            const std::lock_guard lock(mutex_);
            flushed_ = str();
        }
        flushed_changed_.notify_all();
        return 0;
    }

  private:
    std::mutex mutex_;
    std::condition_variable flushed_changed_;
    std::string flushed_;
};

// The report that the test functions below watch; one run at a time uses it.
FlushedReport* report = nullptr;
std::string awaited;

Verdict waits_until_the_report_shows_the_awaited_text() {
    check(report->shows(awaited), "the report did not show {:?} while this test ran", awaited);
    return Done{};
}

struct FlushCase {
    const char* name;
    const char* format;
    const char* outcome_of_quick;
};

class Outcomes : public testing::TestWithParam<FlushCase> {};

TEST_P(Outcomes, AreFlushedAsEachTestFinishes) {
    FlushedReport flushed;
    std::ostream out(&flushed);
    std::ostringstream err;
    report = &flushed;
    awaited = GetParam().outcome_of_quick;
    std::vector<TestCase> tests = {record("quick", passes),
                                   record("slow", waits_until_the_report_shows_the_awaited_text)};
    std::vector<const TestCase*> list = {&tests[0], &tests[1]};
    const std::vector<std::string> arguments = {"tests", "--test-threads", "2", "--format",
                                                GetParam().format};

    const int status = run_harness(
        list, arguments, [](std::string_view) { return std::nullopt; }, Console{out, err});

    EXPECT_EQ(status, 0) << flushed.str();
}

INSTANTIATE_TEST_SUITE_P(Report, Outcomes,
                         testing::Values(FlushCase{"pretty", "pretty", "test quick ... ok\n"},
                                         FlushCase{"terse", "terse", "tests\n."},
                                         FlushCase{"json", "json", R"("name":"quick","event":"ok")"}),
                         vant::testing_support::CaseName{});

struct NoticeCase {
    const char* name;
    bool one_test_at_a_time;
    const char* report;
};

class LongRunningNotice : public testing::TestWithParam<NoticeCase> {};

// A notice time of zero makes every test long-running at once. The test waits for its notice, then
// a little longer, in which a notice given more than once would show.
TEST_P(LongRunningNotice, NamesTheTestOnceWhileItRuns) {
    FlushedReport flushed;
    std::ostream out(&flushed);
    report = &flushed;
    awaited = "test slow has been running for over 0 seconds\n";
    const TestCase slow = record("slow", [] {
        const Verdict seen = waits_until_the_report_shows_the_awaited_text();
        std::this_thread::sleep_for(20ms);
        return seen;
    });
    const Selection selection{.tests = {{&slow, false}}, .filtered_out = 0};
    ReportSettings report_settings;
    report_settings.one_test_at_a_time = GetParam().one_test_at_a_time;
    const auto reporter = make_reporter(report_settings, out);
    RunSettings run_settings;
    run_settings.long_running_notice = 0s;

    const RunSummary summary = run_tests(selection, run_settings, *reporter);

    EXPECT_TRUE(summary.passed()) << flushed.str();
    EXPECT_NE(flushed.str().find(GetParam().report), std::string::npos) << flushed.str();
    EXPECT_EQ(flushed.str().find("has been running"), flushed.str().rfind("has been running"))
        << flushed.str();
}

INSTANTIATE_TEST_SUITE_P(
    Report, LongRunningNotice,
    testing::Values(
        NoticeCase{"side_by_side", false,
                   "\ntest slow has been running for over 0 seconds\ntest slow ... ok\n"},
        NoticeCase{"one_at_a_time", true,
                   "\ntest slow ... \ntest slow has been running for over 0 seconds\ntest slow ... ok\n"}),
    vant::testing_support::CaseName{});

} // namespace
} // namespace vant::harness
