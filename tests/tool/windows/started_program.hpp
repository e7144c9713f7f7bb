#pragma once

// A program started for a Windows test that talks to it while it runs: in a job of its own, as the
// suite's runner starts the tool, with its standard input and output on pipes of the test. The
// process runner waits for the end instead, and takes its arguments as UTF-8 text.

#include "support/windows/environment_block.hpp"
#include "support/windows/handle.hpp"
#include "tool_test_support.hpp"

#include <windows.h>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vant::tool::testing {

// Ends a job once its time is up, so that a test waiting for a pipe never waits for ever.
class Deadline {
  public:
    Deadline(HANDLE job, DWORD milliseconds);
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    ~Deadline();

  private:
    vant::windows::Handle over_;
    std::thread watch_;
};

struct StartedProgram {
    vant::windows::Handle job; // ends whatever is left in it when the test is done
    std::unique_ptr<Deadline> deadline;
    vant::windows::Handle process;
    DWORD id = 0;
    vant::windows::Handle input;  // its standard input, for the test to write to and close
    vant::windows::Handle output; // its standard output, for the test to read
};

enum class ErrorStream { discarded, with_output };

// The program with `arguments`, taking `home` as its every home, with `changes` to the environment;
// its job is ended after a minute.
StartedProgram start_in_home(const std::filesystem::path& program, const std::vector<std::wstring>& arguments,
                             const PrivateHome& home, ErrorStream error,
                             const vant::windows::EnvironmentChanges& changes = {});

// What is in the pipe now, waiting for the first write; empty once it has ended.
std::string read_some(const vant::windows::Handle& pipe);

std::string read_to_end(const vant::windows::Handle& pipe);

// What the pipe has brought once it holds `end` after `after` (or anywhere, when `after` is empty);
// all it brought when it ends first.
std::string read_through(const vant::windows::Handle& pipe, std::string_view end,
                         std::string_view after = {});

void write_to(const vant::windows::Handle& pipe, std::string_view text);

} // namespace vant::tool::testing
