#include "tool/platform/process.hpp"

#include "support/windows/command_line.hpp"
#include "support/windows/environment_block.hpp"
#include "support/windows/handle.hpp"
#include "support/windows/start_process.hpp"
#include "support/windows/wide_text.hpp"

#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <tlhelp32.h>

namespace vant::tool::platform {

namespace {

using windows::Handle;

// Beyond this a module path cannot go, with or without the long-path prefix.
constexpr DWORD longest_path = 32768;

} // namespace

ProcessId current_process_id() {
    return GetCurrentProcessId();
}

// Windows keeps no parent link; the snapshot of all processes records who started each one.
ProcessId parent_process_id() {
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

bool is_process_alive(std::uint64_t id) {
    if (id == 0 || id > MAXDWORD) {
        return false;
    }
    const Handle process(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id)));
    if (!process.is_open()) {
        // A process of another user exists all the same; only a missing one is dead.
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    // An ended process that someone still holds a handle to opens fine, but is signalled.
    return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

std::filesystem::path current_executable() {
    std::wstring path(MAX_PATH, L'\0');
    while (path.size() <= longest_path) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            break;
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
    return {};
}

std::vector<std::string> program_arguments(int, char**) {
    return windows::this_process_arguments();
}

void write_standard_streams_as_bytes() {
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

std::optional<std::string> environment_variable(const char* name) {
    const std::wstring wide_name = windows::wide_from_utf8(name);
    std::wstring value(256, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length =
            GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::string>("");
        }
        if (length < value.size()) {
            value.resize(length);
            return windows::utf8_from_wide(value);
        }
        // Too small: the length asked for counts the terminating zero.
        value.resize(length);
    }
}

// There is no exec: the target runs as our child with our standard handles and the rest of our own
// command line, untouched, so that it reads the same arguments; its exit code becomes ours.
ContinuationFailure continue_in(const std::filesystem::path& executable, char**,
                                const std::vector<std::pair<std::string, std::string>>& extra_environment) {
    const auto failed = [](const std::error_code& error) {
        return ContinuationFailure{"spawn", error.message()};
    };
    std::wstring line = windows::command_line(executable.native(), {});
    if (const auto rest = windows::arguments_after_program(GetCommandLineW()); !rest.empty()) {
        line.append(L" ").append(rest);
    }
    auto child = windows::start_process({
        .program = executable.native(),
        .command_line = std::move(line),
        .environment_block = windows::environment_block(extra_environment),
        .standard_handles = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                             GetStdHandle(STD_ERROR_HANDLE)},
    });
    if (!child) {
        return failed(child.error());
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
