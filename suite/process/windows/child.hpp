#pragma once

#include "process/command.hpp"
#include "process/live_register.hpp"
#include "support/expected.hpp"
#include "support/windows/handle.hpp"

#include <windows.h>
#include <chrono>
#include <optional>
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

    // Starts the child and enters it into the live register: an interrupt terminates its job.
    // Refused once the run is interrupted.
    static Expected<Child, std::error_code> start(const Command& command, const Streams& streams);

    Child(Child&& other) noexcept = default;
    Child& operator=(Child&&) = delete;
    ~Child();

    // Waits until the child ends or the deadline passes, and tells whether it ended.
    Expected<bool, std::error_code> wait_until(std::chrono::steady_clock::time_point deadline) const;

    // Ends the child and everything it started, each with exit code 1.
    void kill_all() const;

    // Waits until the child ends; its exit code. It leaves the live register once it has ended.
    Expected<int, std::error_code> wait();

  private:
    Child(vant::windows::Handle job, vant::windows::Handle process, Registration registration)
        : job_(std::move(job))
        , process_(std::move(process))
        , registration_(std::move(registration)) {}

    vant::windows::Handle job_;
    vant::windows::Handle process_;
    bool waited_ = false;
    // Last, so that it goes first: the register's way to end the child uses the job's handle.
    std::optional<Registration> registration_;
};

} // namespace vant::process::windows
