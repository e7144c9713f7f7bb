/*
 * Checks that the harness runs each test on a thread whose Windows thread description is the
 * test's whole name, including a 32-byte name and non-ASCII characters. Each test prints the
 * description of its own thread, and --show-output puts that printed line into the report, where
 * the test looks for it.
 */
#include "harness/harness_run.hpp"
#include "harness/output.hpp"
#include "support/windows/wide_text.hpp"

#include <gtest/gtest.h>

#include <windows.h>

namespace vant::harness {
namespace {

using testing_support::record;
using testing_support::run_harness_with;

// Windows 10 (1607) and wine have the call; the headers we build with do not declare it.
std::string current_thread_description() {
    using GetThreadDescriptionCall = HRESULT(WINAPI*)(HANDLE thread, PWSTR * description);
    // GetThreadDescription is looked up in kernel32 at run time. The result of GetProcAddress
    // passes through a plain function-pointer type before it becomes the typed call.
    const auto call = reinterpret_cast<GetThreadDescriptionCall>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
    PWSTR description = nullptr;
    if (call == nullptr || FAILED(call(GetCurrentThread(), &description))) {
        return "<none>";
    }
    std::string text = windows::utf8_from_wide(description);
    // The system allocates the description, so it is freed here only after it has been converted
    // to UTF-8.
    LocalFree(description);
    return text;
}

Verdict prints_thread_name() {
    println("thread name: {}", current_thread_description());
    return Done{};
}

// Windows keeps a thread's whole name, whatever its characters.
TEST(Run, EachTestRunsOnAThreadNamedAfterIt) {
    // The first name is longer than 15 bytes and the second has characters beyond ASCII.
    const std::vector<TestCase> tests = {record("a_name_longer_than_fifteen_bytes", prints_thread_name),
                                         record("café_漢字", prints_thread_name)};

    const auto run = run_harness_with(tests, {"--show-output"});

    // Output is matched under the per-test stdout header, so each name is checked on its own
    // test's thread.
    EXPECT_NE(run.out.find("---- a_name_longer_than_fifteen_bytes stdout ----\n"
                           "thread name: a_name_longer_than_fifteen_bytes\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("---- café_漢字 stdout ----\nthread name: café_漢字\n"), std::string::npos)
        << run.out;
}

} // namespace
} // namespace vant::harness
