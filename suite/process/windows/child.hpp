#pragma once

#include "process/command.hpp"
#include "support/expected.hpp"
#include "support/windows/handle.hpp"

#include <windows.h>
#include <chrono>
#include <system_error>

namespace vant::process::windows {

// A started child in a job object of its own: every process it starts joins the job and cannot leave
// it, so one termination reaches them all, and the job's last handle closing ends whatever still
// runs. A child dropped before it was waited for is terminated with its job and waited for.
class Child {
  public:
    // The handles that become the child's standard input, output and error.
    struct Streams {
        HANDLE input;
        HANDLE output;
        HANDLE error;
    };

    static Expected<Child, std::error_code> start(const Command& command, const Streams& streams);

    Child(Child&& other) noexcept = default;
    Child& operator=(Child&&) = delete;
    ~Child();

    // Waits until the child ends or the deadline passes, and tells whether it ended.
    Expected<bool, std::error_code> wait_until(std::chrono::steady_clock::time_point deadline) const;

    // Ends the child and everything it started, each with exit code 1.
    void terminate_job() const;

    // Waits until the child ends; its exit code.
    Expected<int, std::error_code> wait();

  private:
    Child(vant::windows::Handle job, vant::windows::Handle process)
        : job_(std::move(job))
        , process_(std::move(process)) {}

    vant::windows::Handle job_;
    vant::windows::Handle process_;
    bool waited_ = false;
};

} // namespace vant::process::windows
