#include "tool/platform/process.hpp"

#include "support/windows/command_line.hpp"
#include "support/windows/copied_text.hpp"
#include "support/windows/environment_block.hpp"
#include "support/windows/handle.hpp"
#include "support/windows/job.hpp"
#include "support/windows/start_process.hpp"
#include "tool/platform/windows/handed_over.hpp"
#include "tool/platform/windows/program_path.hpp"

#include <windows.h>
#include <cstdlib>
#include <tlhelp32.h>

namespace vant::tool::platform {

namespace {

using windows::Handle;

// The longest path the system has, 32,767 characters, and its terminating zero: a module path cannot
// go beyond it, with or without the long-path prefix.
constexpr DWORD longest_path = 32768;

// Windows keeps no parent link; the snapshot of all processes records who started each one.
ProcessId real_parent_process_id() {
    const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.is_open()) {
        return 0;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    const DWORD own = GetCurrentProcessId();
    for (BOOL found = Process32FirstW(snapshot.get(), &entry); found;
         found = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == own) {
            return entry.th32ParentProcessID;
        }
    }
    return 0;
}

struct Lineage {
    ProcessId own;
    ProcessId parent;
};

// Who this run is and who started it, as its caller sees them: a build that a trampoline handed the
// run over to answers for that trampoline, as exec keeps the process on POSIX. Read once: neither
// changes while the run lasts.
const Lineage& lineage() {
    static const Lineage lineage = [] {
        const ProcessId parent = real_parent_process_id();
        if (const auto note = handed_over_by(parent)) {
            return Lineage{note->trampoline, note->caller};
        }
        return Lineage{GetCurrentProcessId(), parent};
    }();
    return lineage;
}

} // namespace

ProcessId current_process_id() {
    return lineage().own;
}

ProcessId parent_process_id() {
    return lineage().parent;
}

std::optional<ProcessIdentity> running_process(std::uint64_t id) {
    if (id == 0 || id > MAXDWORD) {
        return std::nullopt;
    }
    const Handle process(
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id)));
    if (!process.is_open()) {
        // A process of another user exists all the same; only a missing one is dead.
        if (GetLastError() == ERROR_ACCESS_DENIED) {
            return ProcessIdentity{id, 0};
        }
        return std::nullopt;
    }
    // An ended process that someone still holds a handle to opens fine, but is signalled.
    if (WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT) {
        return std::nullopt;
    }
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) {
        return ProcessIdentity{id, 0};
    }
    return ProcessIdentity{id, (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime};
}

// Windows has no signal for it: such a write fails by itself.
void let_oversized_writes_fail() {}

std::filesystem::path current_executable() {
    const auto path = windows::whole_copied_text(
        [](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); }, longest_path);
    return path ? std::filesystem::path(*path) : std::filesystem::path();
}

namespace {

// The handed-over build gets the console's events as well, and it decides what they do: Ctrl+C and
// Ctrl+Break leave us waiting for it. Closing the console, logging off or shutting down ends a
// process once its handlers return, so this one keeps us until the build has ended, and we with it.
// A handler, unlike ignoring the events, is not inherited.
BOOL WINAPI leave_to_handed_over_build(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        Sleep(INFINITE);
    }
    return TRUE;
}

} // namespace

// There is no exec: the target runs as our child with our standard handles and the rest of our own
// command line, untouched, so that it reads the same arguments; its exit code becomes ours. It is
// tied to us as exec makes the two one process: it starts suspended and runs only once it is in a job
// of ours that ends it when our last handle closes, also when we are killed. Only the target: what it
// starts may leave the job, as the children of an exec'd program outlive it. A system that refuses
// the job (before Windows 8, nested jobs were not allowed) runs the target untied rather than not at
// all. The target learns who started us, which exec would have kept.
ContinuationFailure continue_in(const std::filesystem::path& executable, char**,
                                const std::vector<std::pair<std::string, std::string>>& extra_environment) {
    std::wstring line = windows::command_line(executable.native(), {});
    if (const auto rest = windows::arguments_after_program(GetCommandLineW()); !rest.empty()) {
        line.append(L" ").append(rest);
    }
    auto environment = extra_environment;
    environment.push_back(note_for_handed_over_build(parent_process_id()));
    const std::wstring program = startable_program_path(executable.native());
    auto child = windows::start_process({
        .program = program,
        .command_line = std::move(line),
        .environment_block = windows::environment_block(environment),
        .standard_handles = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                             GetStdHandle(STD_ERROR_HANDLE)},
        .creation_flags = CREATE_SUSPENDED,
    });
    if (!child) {
        const bool path_too_long =
            program.size() > longest_startable_path && child.error() != std::errc::argument_list_too_long;
        return ContinuationFailure{"spawn", path_too_long
                                                ? too_long_to_start(executable.native().size(), child.error())
                                                : child.error().message()};
    }
    // The job's handle stays open until this process ends, however it ends.
    const auto tie = windows::new_kill_on_close_job(JOB_OBJECT_LIMIT_SILENT_BREAKAWAY_OK);
    if (tie) {
        AssignProcessToJobObject(tie->get(), child->process.get());
    }
    SetConsoleCtrlHandler(leave_to_handed_over_build, TRUE);
    if (ResumeThread(child->thread.get()) == static_cast<DWORD>(-1)) {
        const auto error = windows::last_error();
        TerminateProcess(child->process.get(), 1);
        SetConsoleCtrlHandler(leave_to_handed_over_build, FALSE);
        return ContinuationFailure{"spawn", error.message()};
    }
    child->thread.close();
    DWORD exit_code = 1;
    if (WaitForSingleObject(child->process.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(child->process.get(), &exit_code)) {
        // The target has started; running the command here as well could do it twice.
        exit_code = 1;
    }
    std::exit(static_cast<int>(exit_code));
}

} // namespace vant::tool::platform
