#pragma once

// A private home for in-process runs of the tool's sub-commands, and small file helpers.

#include "common/build_path.hpp"
#include "process/run.hpp"
#include "process/temp_dir.hpp"
#include "support/utf8.hpp"
#include "tool/environment.hpp"
#include "tool/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vant::tool::testing {

class PrivateHome {
  public:
    PrivateHome()
        : home_(std::move(process::TempDir::create().value())) {}

    const std::filesystem::path& path() const { return home_.path(); }
    Environment environment() const {
        return {
            .locations = {.home = path(), .qel_home = path() / ".qel"}, .switches = {}, .session_id = "test"};
    }
    std::filesystem::path vantery() const { return path() / ".qel" / "vantery"; }

  private:
    process::TempDir home_;
};

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline std::string nested_arrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

inline void put_file(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    file.close();
    ASSERT_TRUE(file) << "cannot write " << path;
}

inline std::string content_of(const std::filesystem::path& path) {
    const auto content = read_file(path, 1 << 20);
    return content ? *content : "<missing>";
}

// The id of a process that has ended and been reaped: no process runs under it now.
std::uint64_t ended_process_id();

// A process other than this test program that runs at least as long as the value lives.
struct OtherRunningProcess {
    std::uint64_t id;
    std::shared_ptr<void> hold; // where the process was started for the test, dropping it ends it
};

OtherRunningProcess other_running_process();

// A program that is not the tool, put at `path` as a build the tool may hand its run over to. Whatever
// the tool's arguments, it ends with `foreign_build_exit_code`.
void put_foreign_build(const std::filesystem::path& path);
extern const int foreign_build_exit_code;

enum class StandardStream { output, error };
enum class StreamFault {
    closed,  // the program has no such stream
    failing, // every write to it fails: a full device, or a pipe whose reader has gone
};

struct FaultyStream {
    StandardStream stream;
    StreamFault fault;
};

#ifndef _WIN32
// The command as the shell runs it: `script` names the program and its arguments as "$0" "$@", and
// what it sets before (a `ulimit`, a redirection) the program inherits.
process::Command in_shell(const process::Command& command, const std::string& script);
#endif

// Runs the command with one standard stream at fault and what it writes to the other thrown away;
// its exit code, or -1 when it cannot be run.
int exit_code_with(const process::Command& command, FaultyStream faulty);

// The tool built with these tests.
inline std::filesystem::path tool_exe_path() {
    return testing_support::build_path(VANT_TOOL_EXE_PATH);
}

// A command whose program takes `home` as its every home.
inline process::Command in_home(process::Command command, const std::filesystem::path& home) {
    command.env("HOME", utf8::path_text(home))
        .env("USERPROFILE", utf8::path_text(home))
        .env("QEL_HOME", utf8::path_text(home / ".qel"));
    return command;
}

inline process::Command in_home(process::Command command, const PrivateHome& home) {
    return in_home(std::move(command), home.path());
}

// A run of the tool's executable in the home.
inline process::Command tool_command(const PrivateHome& home,
                                     const std::vector<std::string>& arguments = {}) {
    return in_home(process::Command(tool_exe_path()).args(arguments), home);
}

} // namespace vant::tool::testing
