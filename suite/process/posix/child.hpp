#pragma once

#include "process/command.hpp"
#include "process/live_register.hpp"
#include "support/expected.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <system_error>

namespace vant::process::posix {

// A started child, leader of a process group of its own so that one kill reaches everything it
// started. A child dropped before it was reaped is killed with its group and reaped: none outlives
// its run, none is left a zombie.
class Child {
  public:
    // The descriptors that become the child's standard input, output and error.
    struct Streams {
        int input;
        int output;
        int error;
    };

    // Starts the child and enters it into the live register: an interrupt kills its group and then
    // calls `also_on_interrupt`. Refused once the run is interrupted.
    static Expected<Child, std::error_code> spawn(const Command& command, const Streams& streams,
                                                  std::function<void()> also_on_interrupt);

    Child(Child&& other) noexcept;
    Child& operator=(Child&&) = delete;
    ~Child();

    // Waits until the child ends or the deadline passes, and tells whether it ended. The child stays
    // unreaped, so its id cannot be reused and still names its group for a kill.
    Expected<bool, std::error_code> wait_until(std::chrono::steady_clock::time_point deadline) const;

    // Kills the child and everything in its group.
    void kill_all() const;

    // Waits until the child ends and releases it; its exit code, or -1 when the status carries none.
    // It leaves the live register in between, while its id cannot yet name another process.
    Expected<int, std::error_code> reap();

  private:
    Child(pid_t id, Registration registration)
        : id_(id)
        , registration_(std::move(registration)) {}

    pid_t id_;
    bool reaped_ = false;
    std::optional<Registration> registration_;
};

} // namespace vant::process::posix
