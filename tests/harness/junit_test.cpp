// The JUnit report is one well-formed document whatever the tests' messages and output hold, and
// reads back as what the tests said.

#include "harness/assertions.hpp"
#include "harness/output.hpp"
#include "harness_run.hpp"
#include "process/run.hpp"
#include "process/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace vant::harness {
namespace {

using testing_support::ignored_record;
using testing_support::passes;
using testing_support::record;
using testing_support::run_harness_with;

// Markup, references, a CDATA end, control characters, a line end XML would change, invalid UTF-8
// and a character XML forbids.
constexpr std::string_view awkward =
    "\"quoted\" 'single' <tag> &amp; ]]> \x01\x1b[31m \xC3\x28 \xEF\xBF\xBF \r\n";
constexpr std::string_view awkward_as_read =
    "\"quoted\" 'single' <tag> &amp; ]]> \uFFFD\uFFFD[31m \uFFFD( \uFFFD \r\n";

Verdict fails_with_awkward_text() {
    println("output {}", awkward);
    stop(fmt::format("message {}", awkward));
}

const std::vector<TestCase> tests = {
    record("b_fails", fails_with_awkward_text),
    record("a_passes", passes),
    ignored_record("c_ignored", "reason <with> & \"markup\"", passes),
};

TEST(JunitReport, CountsAndListsEveryTestByName) {
    const auto run = run_harness_with(tests, {"--format=junit"});

    EXPECT_TRUE(run.out.starts_with(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        R"(<testsuites name="tests" tests="3" failures="1" errors="0" skipped="1" time=")"))
        << run.out;
    const auto a =
        run.out.find(R"(<testcase classname="tests" name="a_passes" file="tests/harness/made_up.cpp")");
    const auto b = run.out.find(R"(name="b_fails")");
    const auto c = run.out.find(R"(name="c_ignored")");
    EXPECT_TRUE(a < b && b < c && c != std::string::npos) << run.out;
    EXPECT_NE(run.out.find(R"(<skipped message="reason &lt;with&gt; &amp; &quot;markup&quot;"/>)"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(run.out.ends_with("  </testsuite>\n</testsuites>\n")) << run.out;
}

// xmllint is a program of the Linux host, which the Windows build's tests cannot start; the reporter
// is the same code there, checked by the tests above and below.
#ifndef _WIN32

// What xmllint says of the document; an XPath's result ends with a line end of its own.
struct Xmllint {
    int exit_code;
    std::string output;
    std::string errors;
};

Xmllint xmllint(const std::string& document, const std::vector<std::string>& arguments) {
    const auto directory = process::TempDir::create().value();
    const auto file = directory.path() / "report.xml";
    std::ofstream(file, std::ios::binary) << document;
    // The shell finds xmllint on the PATH.
    const auto run = process::run(process::Command("/bin/sh")
                                      .args({"-c", R"(exec xmllint "$@")", "sh"})
                                      .args(arguments)
                                      .arg(file.string()));
    if (!run) {
        ADD_FAILURE() << run.error().message();
        return {};
    }
    return {run->exit_code, run->standard_output, run->standard_error};
}

TEST(JunitReport, IsOneWellFormedDocumentWhateverTheTextsHold) {
    const auto run = run_harness_with(tests, {"--format", "junit"});
    EXPECT_EQ(run.status, 101);

    const Xmllint lint = xmllint(run.out, {"--noout"});
    EXPECT_EQ(lint.exit_code, 0) << lint.errors << run.out;
    EXPECT_EQ(lint.errors, "");
}

TEST(JunitReport, ReadsBackAsTheFailureAndTheOutput) {
    const auto run = run_harness_with(tests, {"--format", "junit"});

    const Xmllint message = xmllint(run.out, {"--xpath", "string(//failure/@message)"});
    EXPECT_TRUE(message.output.starts_with(fmt::format("message {}\n  at ", awkward_as_read)))
        << message.output;
    const Xmllint body = xmllint(run.out, {"--xpath", "string(//failure)"});
    EXPECT_EQ(body.output, message.output);
    const Xmllint output = xmllint(run.out, {"--xpath", "string(//system-out)"});
    EXPECT_EQ(output.output, fmt::format("output {}\n\n", awkward_as_read)) << "xmllint adds a line end";
}

#endif

TEST(JunitReport, ShowsAPassingTestsOutputOnlyWhenAsked) {
    const std::vector<TestCase> printing = {record("prints", [] {
        println("said <this>");
        return Verdict(Done{});
    })};
    EXPECT_EQ(run_harness_with(printing, {"--format", "junit"}).out.find("system-out"), std::string::npos);
    EXPECT_NE(run_harness_with(printing, {"--format", "junit", "--show-output"})
                  .out.find("<system-out>said &lt;this&gt;\n</system-out>"),
              std::string::npos);
}

} // namespace
} // namespace vant::harness
