/*
 * POSIX test helpers that write an executable shell script exiting with `foreign_build_exit_code`,
 * wrap a command in `/bin/sh -c` with its environment carried over, and run a command whose output
 * or error stream is closed or sent to `/dev/full`.
 */
#include "tool_test_support.hpp"

#include <string>

namespace vant::tool::testing {

// Must match the `exit 7` in the script that `put_foreign_build` writes.
const int foreign_build_exit_code = 7;

void put_foreign_build(const std::filesystem::path& path) {
    put_file(path, "#!/bin/sh\nexit 7\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

process::Command in_shell(const process::Command& command, const std::string& script) {
    // The program becomes `$0` and its arguments `$1` onward, so a script ending in `exec "$0"
    // "$@"` runs the command unchanged.
    auto shell = process::Command("/bin/sh")
                     .args({"-c", script, command.program().string()})
                     .args(command.arguments());
    for (const auto& variable : command.environment()) {
        shell.env(variable.name, variable.value);
    }
    return shell;
}

// The shell makes the redirection, then becomes the program.
int exit_code_with(const process::Command& command, FaultyStream faulty) {
    const bool output = faulty.stream == StandardStream::output;
    const std::string redirection = faulty.fault == StreamFault::closed
                                        ? (output ? ">&-" : "2>&-")
                                        : (output ? ">/dev/full" : "2>/dev/full");
    const auto run = process::run(in_shell(command, "exec \"$0\" \"$@\" " + redirection));
    // -1 marks a run that could not be started.
    return run ? run->exit_code : -1;
}

} // namespace vant::tool::testing
