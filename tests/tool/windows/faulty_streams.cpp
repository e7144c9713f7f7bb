/*
 * Windows side of the faulty-stream helpers. exit_code_with starts the command with standard input
 * and the healthy stream on the NUL device, and the faulty stream either as a pipe whose reader is
 * already closed or as no handle at all. It then waits for the process and returns its exit code,
 * or -1 when it cannot be started, waited on or read. put_foreign_build copies the test child to
 * the given path as a build the tool may hand over to.
 */
#include "common/build_path.hpp"
#include "support/windows/command_line.hpp"
#include "support/windows/environment_block.hpp"
#include "support/windows/handle.hpp"
#include "support/windows/start_process.hpp"
#include "support/windows/wide_text.hpp"
#include "tool_test_support.hpp"

#include <windows.h>

namespace vant::tool::testing {

namespace {

using vant::windows::Handle;

// The write end of a pipe whose read end is closed: every write fails as a broken pipe.
Handle broken_pipe() {
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, nullptr, 0)) {
        // An empty Handle leaves the stream unset, so a pipe that cannot be made turns a failing
        // case into a closed one.
        return {};
    }
    CloseHandle(read_end);
    return Handle(write_end);
}

Handle null_device() {
    // Opened for reading and writing so one handle serves both as standard input and as the output
    // stream that is not at fault.
    return Handle(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr));
}

} // namespace

// Our test child, which takes the tool's sub-command for a step it does not know and ends with 101.
const int foreign_build_exit_code = 101;

void put_foreign_build(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::copy_file(testing_support::build_path(VANT_TEST_CHILD), path);
}

int exit_code_with(const process::Command& command, FaultyStream faulty) {
    const Handle sink = null_device();
    // For a closed stream the empty Handle gives the child no handle at all in that slot.
    const Handle fault = faulty.fault == StreamFault::failing ? broken_pipe() : Handle();
    const bool output = faulty.stream == StandardStream::output;
    std::vector<std::wstring> arguments;
    for (const std::string& argument : command.arguments()) {
        arguments.push_back(vant::windows::wide_from_utf8(argument));
    }
    vant::windows::EnvironmentChanges changes;
    for (const auto& variable : command.environment()) {
        changes.emplace_back(variable.name, variable.value);
    }
    const std::wstring& program = command.program().native();
    // The standard handles go as input, output, error; input always reads from NUL, and the fault
    // goes to whichever output stream was chosen.
    auto started = vant::windows::start_process({
        .program = program,
        .command_line = vant::windows::command_line(program, arguments),
        .environment_block = vant::windows::environment_block(changes),
        .standard_handles = {sink.get(), output ? fault.get() : sink.get(),
                             output ? sink.get() : fault.get()},
    });
    DWORD exit_code = 0;
    // Any failure to start, wait or read the exit code yields -1.
    if (!started || WaitForSingleObject(started->process.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(started->process.get(), &exit_code)) {
        return -1;
    }
    return static_cast<int>(exit_code);
}

} // namespace vant::tool::testing
