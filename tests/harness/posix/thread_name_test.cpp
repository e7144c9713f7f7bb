/*
 * Runs two tests that each print the name of the thread they run on, and checks that each thread
 * carries its test's name, cut short for the longer one.
 */
#include "harness/harness_run.hpp"
#include "harness/output.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

namespace vant::harness {
namespace {

using testing_support::record;
using testing_support::run_harness_with;

Verdict prints_thread_name() {
    // 16 bytes hold up to 15 name bytes plus the terminating NUL, and the zero fill keeps the
    // buffer terminated if the call writes nothing.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    println("thread name: {}", name);
    return Done{};
}

// Linux keeps the first 15 bytes of a name.
TEST(Run, EachTestRunsOnAThreadNamedAfterIt) {
    const std::vector<TestCase> tests = {record("short", prints_thread_name),
                                         record("a_name_longer_than_fifteen_bytes", prints_thread_name)};

    // --show-output puts the passing tests' printed lines into the report.
    const auto run = run_harness_with(tests, {"--show-output"});

    EXPECT_NE(run.out.find("---- short stdout ----\nthread name: short\n"), std::string::npos) << run.out;
    // "a_name_longer_t" is the first 15 bytes of the long test name.
    EXPECT_NE(
        run.out.find("---- a_name_longer_than_fifteen_bytes stdout ----\nthread name: a_name_longer_t\n"),
        std::string::npos)
        << run.out;
}

} // namespace
} // namespace vant::harness
