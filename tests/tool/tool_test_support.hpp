#pragma once

// A private home for in-process runs of the tool's sub-commands, and small file helpers.

#include "process/run.hpp"
#include "process/temp_dir.hpp"
#include "support/utf8.hpp"
#include "tool/environment.hpp"
#include "tool/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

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

inline void put_file(const std::filesystem::path& path, const std::string& content) {
    ASSERT_TRUE(make_directories(path.parent_path()));
    ASSERT_TRUE(write_file_atomically(path, content));
}

inline std::string content_of(const std::filesystem::path& path) {
    return read_file(path).value_or("<missing>");
}

// The id of a process that has ended and been reaped: no process runs under it now.
std::uint64_t ended_process_id();

// A process other than this test program that runs at least as long as the value lives.
struct OtherRunningProcess {
    std::uint64_t id;
    std::shared_ptr<void> hold; // where the process was started for the test, dropping it ends it
};

OtherRunningProcess other_running_process();

// The tool built with these tests.
inline std::filesystem::path tool_exe_path() {
    return utf8::path_from_utf8(VANT_TOOL_EXE_PATH).make_preferred();
}

// A command for the tool (or a copy of it) whose every home is `home`.
inline process::Command tool_command(const std::filesystem::path& home,
                                     const std::filesystem::path& program = tool_exe_path()) {
    process::Command command(program);
    command.env("HOME", home.string())
        .env("USERPROFILE", home.string())
        .env("QEL_HOME", (home / ".qel").string());
    return command;
}

} // namespace vant::tool::testing
