// The agent session that the Windows tests put above the tool where it matters who started it:
// under wine, a program started straight from Linux has no Windows parent.
//
//   vant-test-session [--own-console] PROGRAM ARGUMENTS...
//
// Starts PROGRAM with ARGUMENTS, our standard output and error, and no input; with --own-console in
// a console of its own. Once PROGRAM has ended, writes "exit code: N" and a line end to standard
// output. Meanwhile it takes commands from standard input, one per line:
//   ctrl-c      press Ctrl+C in PROGRAM's console
// It ends, with 0, only when both PROGRAM and its standard input have ended: what PROGRAM leaves
// behind can be looked at while the session that started it still runs.

#include "support/windows/command_line.hpp"
#include "support/windows/environment_block.hpp"
#include "support/windows/handle.hpp"
#include "support/windows/start_process.hpp"
#include "support/windows/wide_text.hpp"

#include <windows.h>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using vant::windows::Handle;

HANDLE output = nullptr;

void write(std::string_view text) {
    DWORD written = 0;
    WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Pressed in our own console, Ctrl+C reaches us too.
BOOL WINAPI stay(DWORD) {
    return TRUE;
}

// A console's Ctrl+C reaches every process attached to it: we join the program's console for that.
void press_ctrl_c_in_console_of(DWORD program) {
    FreeConsole();
    if (!AttachConsole(program) || !GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
        write("ctrl-c failed: " + vant::windows::last_error().message() + "\n");
    }
}

// The commands of standard input, until it ends.
void follow_commands(DWORD program) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::string pending;
    char buffer[256];
    DWORD count = 0;
    while (ReadFile(input, buffer, sizeof buffer, &count, nullptr) && count > 0) {
        pending.append(buffer, count);
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string command = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (command == "ctrl-c") {
                press_ctrl_c_in_console_of(program);
            } else {
                write("unknown command: " + command + "\n");
            }
        }
    }
}

} // namespace

int main() {
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    SetConsoleCtrlHandler(stay, TRUE);
    std::vector<std::string> arguments = vant::windows::this_process_arguments();
    arguments.erase(arguments.begin());
    const bool own_console = !arguments.empty() && arguments.front() == "--own-console";
    if (own_console) {
        arguments.erase(arguments.begin());
    }
    if (arguments.empty()) {
        write("usage: vant-test-session [--own-console] PROGRAM ARGUMENTS...\n");
        return 2;
    }
    const std::wstring program = vant::windows::wide_from_utf8(arguments.front());
    std::vector<std::wstring> program_arguments;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        program_arguments.push_back(vant::windows::wide_from_utf8(arguments[i]));
    }
    const Handle nothing(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
    const auto started = vant::windows::start_process({
        .program = program,
        .command_line = vant::windows::command_line(program, program_arguments),
        .environment_block = vant::windows::environment_block({}),
        .standard_handles = {nothing.get(), output, GetStdHandle(STD_ERROR_HANDLE)},
        .creation_flags = own_console ? DWORD{CREATE_NEW_CONSOLE} : DWORD{0},
    });
    if (!started) {
        write("cannot start " + arguments.front() + ": " + started.error().message() + "\n");
        return 100;
    }
    std::thread commands(follow_commands, started->id);
    DWORD exit_code = 0;
    WaitForSingleObject(started->process.get(), INFINITE);
    GetExitCodeProcess(started->process.get(), &exit_code);
    write("exit code: " + std::to_string(exit_code) + "\n");
    commands.join();
    return 0;
}
