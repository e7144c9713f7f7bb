/*
 * Starts a program suspended, inside a job that kills it on close, with its standard input and
 * output on pipes the test keeps, and arms a Deadline that terminates the job after a minute. The
 * Deadline's thread waits on a manual-reset event that its destructor sets, so a test that ends
 * early stops the watch without touching the job. The read helpers take a failed or empty read as
 * the pipe's end.
 */
#include "started_program.hpp"

#include "process/windows/pipe.hpp"
#include "support/windows/command_line.hpp"
#include "support/windows/job.hpp"
#include "support/windows/start_process.hpp"

namespace vant::tool::testing {

using vant::windows::Handle;

// The job handle is captured raw, so it must outlive the Deadline; StartedProgram declares job
// before deadline, so the deadline is destroyed first.
Deadline::Deadline(HANDLE job, DWORD milliseconds)
    : over_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    , watch_([job, over = over_.get(), milliseconds] {
        if (WaitForSingleObject(over, milliseconds) == WAIT_TIMEOUT) {
            TerminateJobObject(job, 1);
        }
    }) {}

// Setting the event wakes the watcher with WAIT_OBJECT_0 rather than WAIT_TIMEOUT, so it returns
// without terminating the job, and join waits for that.
Deadline::~Deadline() {
    SetEvent(over_.get());
    watch_.join();
}

StartedProgram start_in_home(const std::filesystem::path& program, const std::vector<std::wstring>& arguments,
                             const PrivateHome& home, ErrorStream error,
                             const vant::windows::EnvironmentChanges& changes) {
    auto input = process::windows::open_pipe().value();
    auto output = process::windows::open_pipe().value();
    const Handle nowhere(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
    vant::windows::EnvironmentChanges environment = {
        {"HOME", utf8::path_text(home.path())},
        {"USERPROFILE", utf8::path_text(home.path())},
        {"QEL_HOME", utf8::path_text(home.path() / ".qel")},
    };
    environment.insert(environment.end(), changes.begin(), changes.end());
    auto job = vant::windows::new_kill_on_close_job(0).value();
    auto started = vant::windows::start_process(
                       {
                           .program = program.native(),
                           .command_line = vant::windows::command_line(program.native(), arguments),
                           .environment_block = vant::windows::environment_block(environment),
                           .standard_handles = {input.read_end.get(), output.write_end.get(),
                                                error == ErrorStream::with_output ? output.write_end.get()
                                                                                  : nowhere.get()},
                           .creation_flags = CREATE_SUSPENDED,
                       })
                       .value();
    // The process stays suspended until it is in the job, so nothing it starts can run outside the
    // job or the deadline.
    EXPECT_TRUE(AssignProcessToJobObject(job.get(), started.process.get()));
    ResumeThread(started.thread.get());
    auto deadline = std::make_unique<Deadline>(job.get(), 60'000);
    return {std::move(job), std::move(deadline),        std::move(started.process),
            started.id,     std::move(input.write_end), std::move(output.read_end)};
}

std::string read_some(const Handle& pipe) {
    char buffer[256];
    DWORD count = 0;
    // A failed read, as on a broken pipe once the writer is gone, and a zero-byte read both give
    // an empty string, which the callers take as the end.
    return ReadFile(pipe.get(), buffer, sizeof buffer, &count, nullptr) ? std::string(buffer, count) : "";
}

std::string read_to_end(const Handle& pipe) {
    std::string text;
    for (std::string some = read_some(pipe); !some.empty(); some = read_some(pipe)) {
        text += some;
    }
    return text;
}

std::string read_through(const Handle& pipe, std::string_view end, std::string_view after) {
    std::string text;
    for (;;) {
        // This is checked before each read, so text that already holds the markers returns at
        // once. With `after` empty, find gives 0 and `end` may be anywhere. For example, after
        // "ok" and end "\n" on "ok done\n" finds "ok" at 0, then the newline searching from 2.
        const auto start = text.find(after);
        if (start != std::string::npos && text.find(end, start + after.size()) != std::string::npos) {
            return text;
        }
        const std::string some = read_some(pipe);
        if (some.empty()) {
            return text;
        }
        text += some;
    }
}

void write_to(const Handle& pipe, std::string_view text) {
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(pipe.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                written == text.size());
}

} // namespace vant::tool::testing
