// The child that the Windows tests start where the Linux tests use /bin/sh: it carries out its
// arguments as a list of steps, in order, and then ends with exit code 0.
//
//   out TEXT, err TEXT    write TEXT to standard output or standard error
//   lines N               write N numbered lines to each stream, alternating between them
//   fill N                write N times "x" to standard output
//   read-input            read standard input to its end
//   sleep MILLISECONDS
//   env NAME              write NAME's value and a line end, or "<unset>" when it is not set
//   env-count NAME        write how many environment entries have this name, in any letter case
//   args                  write every argument after this step, each on a line, and end
//   pid                   write this process's id
//   pid-to PATH           write this process's id to PATH, a file or mailslot that exists
//   ctrl-c PID            press Ctrl+C in the console of process PID (not in our own)
//   on-ctrl-c MILLISECONDS CODE
//                         from now on Ctrl+C starts a clean-up: write "cleaning up" and a line end
//                         to standard output, work for MILLISECONDS, write "cleaned up" and a line
//                         end, and end with CODE
//   in-console COLUMNS PROGRAM ARGUMENTS...
//                         run PROGRAM in a new console COLUMNS wide, in code page 437, then write
//                         the console's rows (trailing blanks dropped) to standard output and its
//                         output mode (in decimal) to standard error, and end with PROGRAM's code
//   in-write-only-console COLUMNS PROGRAM ARGUMENTS...
//                         the same, but PROGRAM's handle to the console may only write: it can
//                         neither read nor change the console's mode
//   handle-path HANDLE    write the file that HANDLE (a number) names in this process, or "<none>"
//   spawn STEPS...        start another child for the steps after it with our standard handles,
//   spawn-and-wait STEPS...   the way a careless program would (every inheritable handle goes along)
//   exit CODE             end at once with CODE (0 to 4294967295)
//   crash                 end by an unhandled access violation

#include "support/windows/command_line.hpp"
#include "support/windows/wide_text.hpp"

#include <windows.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vant::windows::utf8_from_wide;
using vant::windows::wide_from_utf8;

void write(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

std::string environment_value(const std::string& name) {
    const std::wstring wide_name = wide_from_utf8(name);
    const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (size == 0) {
        return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? "<unset>" : "";
    }
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(wide_name.c_str(), value.data(), size));
    return utf8_from_wide(value);
}

int entries_named(const std::string& name) {
    const std::wstring wide_name = wide_from_utf8(name) + L"=";
    int count = 0;
    wchar_t* const block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
        const std::wstring_view text(entry);
        count +=
            CompareStringOrdinal(text.data(), static_cast<int>(std::min(text.size(), wide_name.size())),
                                 wide_name.data(), static_cast<int>(wide_name.size()), TRUE) == CSTR_EQUAL;
    }
    FreeEnvironmentStringsW(block);
    return count;
}

std::string file_of_handle(const std::string& number) {
    const auto handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::stoull(number)));
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetFinalPathNameByHandleW(handle, path, MAX_PATH * 4, FILE_NAME_NORMALIZED);
    return length == 0 || length >= MAX_PATH * 4 ? "<none>" : utf8_from_wide({path, length});
}

// Careless on purpose: standard handles by inheritance and every inheritable handle with them. The
// child's exit code when waited for.
DWORD spawn(const std::vector<std::string>& steps, bool wait, DWORD flags = 0) {
    wchar_t own_path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, own_path, MAX_PATH * 4);
    std::vector<std::wstring> arguments;
    for (const std::string& step : steps) {
        arguments.push_back(wide_from_utf8(step));
    }
    std::wstring line = vant::windows::command_line({own_path, length}, arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    // Wine fails a start now and then with ERROR_INTERNAL_ERROR while many programs start children.
    for (int attempt = 1; !CreateProcessW(own_path, line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                                          nullptr, &startup, &started);
         ++attempt) {
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 5) {
            write(stderr, "spawn failed\n");
            std::exit(100);
        }
    }
    DWORD exit_code = 0;
    if (wait) {
        WaitForSingleObject(started.hProcess, INFINITE);
        GetExitCodeProcess(started.hProcess, &exit_code);
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return exit_code;
}

// A mailslot takes one whole message per write; a file is written from its start. Other children
// write to the same mailslot at the same time.
void write_own_id_to(const std::string& path) {
    const HANDLE target =
        CreateFileW(wide_from_utf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::string id = std::to_string(GetCurrentProcessId());
    DWORD written = 0;
    if (target == INVALID_HANDLE_VALUE ||
        !WriteFile(target, id.data(), static_cast<DWORD>(id.size()), &written, nullptr)) {
        write(stderr, "pid-to failed\n");
        std::exit(100);
    }
    CloseHandle(target);
}

// A console's Ctrl+C reaches every process attached to it; we join the other console for that and
// ignore it ourselves.
void press_ctrl_c_in_console_of(const std::string& process) {
    FreeConsole();
    if (!AttachConsole(static_cast<DWORD>(std::stoul(process))) || !SetConsoleCtrlHandler(nullptr, TRUE) ||
        !GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
        std::exit(100);
    }
}

struct CleanUp {
    DWORD milliseconds = 0;
    UINT exit_code = 0;
} clean_up;

BOOL WINAPI clean_up_on_ctrl_c(DWORD event) {
    if (event != CTRL_C_EVENT) {
        return FALSE;
    }
    write(stdout, "cleaning up\n");
    Sleep(clean_up.milliseconds);
    write(stdout, "cleaned up\n");
    ExitProcess(clean_up.exit_code);
}

// The console's rows up to its cursor, each without its trailing blanks.
std::string console_rows(HANDLE console, SHORT columns) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(console, &info);
    std::string rows;
    std::wstring row(static_cast<std::size_t>(columns), L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(columns), {0, y}, &read);
        const std::wstring_view text(row.data(), read);
        rows += utf8_from_wide(text.substr(0, text.find_last_not_of(L' ') + 1)) + "\n";
    }
    return rows;
}

// In the console of our own that `in-console` gave us: a console without a window, whose buffer
// wine can size and read where it has no display. Its code page is the one an American Windows gives
// a console, which shows bytes beyond ASCII as other characters than UTF-8 means.
void host_in_console(const std::string& columns_text, bool write_only,
                     const std::vector<std::string>& command) {
    const auto columns = static_cast<SHORT>(std::stoi(columns_text));
    SetConsoleOutputCP(437);
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    // Inheritable: the program gets it as its standard output and error.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    const HANDLE programs_console =
        CreateFileW(L"CONOUT$", write_only ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr);
    // A console window is never wider than its buffer: the one shrinks first, the other grows first.
    const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), 24};
    SetConsoleWindowInfo(console, TRUE, &window);
    SetConsoleScreenBufferSize(console, {columns, 500});
    SetConsoleWindowInfo(console, TRUE, &window);
    std::vector<std::wstring> arguments;
    for (std::size_t i = 1; i < command.size(); ++i) {
        arguments.push_back(wide_from_utf8(command[i]));
    }
    const std::wstring program = wide_from_utf8(command.front());
    std::wstring line = vant::windows::command_line(program, arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = programs_console;
    startup.hStdError = programs_console;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &started)) {
        std::exit(100);
    }
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD exit_code = 0;
    GetExitCodeProcess(started.hProcess, &exit_code);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    write(stdout, console_rows(console, columns));
    DWORD mode = 0;
    GetConsoleMode(console, &mode);
    write(stderr, std::to_string(mode));
    ExitProcess(exit_code);
}

} // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const std::vector<std::string> arguments = vant::windows::this_process_arguments();
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& step = arguments[i];
        const auto next = [&]() -> const std::string& {
            static const std::string none;
            return i + 1 < arguments.size() ? arguments[++i] : none;
        };
        if (step == "out") {
            write(stdout, next());
        } else if (step == "err") {
            write(stderr, next());
        } else if (step == "lines") {
            const int count = std::stoi(next());
            for (int line = 0; line < count; ++line) {
                write(stdout, "out line " + std::to_string(line) + "\n");
                write(stderr, "err line " + std::to_string(line) + "\n");
            }
        } else if (step == "fill") {
            const std::string block(64 * 1024, 'x');
            for (auto left = std::stoull(next()); left > 0;
                 left -= std::min<unsigned long long>(left, block.size())) {
                write(stdout,
                      std::string_view(block).substr(0, std::min<unsigned long long>(left, block.size())));
            }
        } else if (step == "read-input") {
            char buffer[4096];
            while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
            }
        } else if (step == "sleep") {
            Sleep(static_cast<DWORD>(std::stoul(next())));
        } else if (step == "env") {
            write(stdout, environment_value(next()) + "\n");
        } else if (step == "env-count") {
            write(stdout, std::to_string(entries_named(next())) + "\n");
        } else if (step == "args") {
            for (++i; i < arguments.size(); ++i) {
                write(stdout, arguments[i] + "\n");
            }
        } else if (step == "pid") {
            write(stdout, std::to_string(GetCurrentProcessId()));
        } else if (step == "pid-to") {
            write_own_id_to(next());
        } else if (step == "ctrl-c") {
            press_ctrl_c_in_console_of(next());
        } else if (step == "on-ctrl-c") {
            clean_up.milliseconds = static_cast<DWORD>(std::stoul(next()));
            clean_up.exit_code = static_cast<UINT>(std::stoul(next()));
            SetConsoleCtrlHandler(clean_up_on_ctrl_c, TRUE);
        } else if (step == "in-console" || step == "in-write-only-console") {
            std::vector<std::string> hosted = {"console-host",
                                               step == "in-console" ? "read-write" : "write-only"};
            hosted.insert(hosted.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                          arguments.end());
            ExitProcess(spawn(hosted, true, CREATE_NO_WINDOW));
        } else if (step == "console-host") {
            const bool write_only = next() == "write-only";
            const std::string columns = next();
            host_in_console(columns, write_only,
                            {arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end()});
        } else if (step == "handle-path") {
            write(stdout, file_of_handle(next()) + "\n");
        } else if (step == "spawn" || step == "spawn-and-wait") {
            spawn({arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end()},
                  step == "spawn-and-wait");
            break;
        } else if (step == "exit") {
            ExitProcess(static_cast<UINT>(std::stoul(next())));
        } else if (step == "crash") {
            RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
        } else {
            write(stderr, "unknown step: " + step + "\n");
            return 101;
        }
    }
    return 0;
}
