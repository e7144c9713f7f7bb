#pragma once

// What the runs of this process have out in the world: the children that run now and the temporary
// directories that exist now. An interrupted run ends the ones and removes the others before it exits.
// Every platform's runner starts its children through `ChildStart` and makes its directories through
// `register_new_directory`; the code here is the same on every platform.

#include "support/expected.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <system_error>

namespace vant::process {

class LiveRegister;

// A child or a directory in the register. It leaves the register when dropped: a child once its run is
// done with it, a directory once it has been removed.
class Registration {
  public:
    Registration(Registration&& other) noexcept;
    Registration& operator=(Registration&& other) noexcept;
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration();

  private:
    friend class LiveRegister;

    explicit Registration(std::uint64_t id)
        : id_(id) {}

    std::uint64_t id_ = 0; // 0 once moved from
};

// The start of one child, from just before it until the child is registered. Starts run side by side;
// writing an executable (`ExecutableWriting`) and the beginning of an interrupt wait until none is
// under way, so an interrupt finds every started child registered.
class ChildStart {
  public:
    // Refused with `operation_canceled` once the run is interrupted: nothing new starts then.
    static Expected<ChildStart, std::error_code> begin();

    // Registers the child that was started; an interrupt calls `end`, which must end the child and
    // everything it started, and must not throw.
    Registration started(std::function<void()> end) &&;

  private:
    explicit ChildStart(std::shared_lock<std::shared_mutex> lock)
        : lock_(std::move(lock)) {}

    std::shared_lock<std::shared_mutex> lock_;
};

// Held while an executable file is open for writing. A child inherits every descriptor of ours between
// its start and its exec, close-on-exec or not; had it inherited an executable that we are writing,
// running that executable would fail with "text file busy" until that child's exec. So no child
// starts meanwhile.
class ExecutableWriting {
  public:
    ExecutableWriting();

  private:
    std::unique_lock<std::shared_mutex> lock_;
};

// How long a registered directory is meant to last: until its owner lets go of it, or as long as the
// process. An interrupt's clean-up waits only for the former.
enum class DirectoryLife { owned, process };

// Makes a directory through `make` and registers the path it returns, in one step that an interrupt
// cannot split. Refused with `operation_canceled` once the run is interrupted.
Expected<Registration, std::error_code>
register_new_directory(const std::function<Expected<std::filesystem::path, std::error_code>()>& make,
                       DirectoryLife life = DirectoryLife::owned);

// The clean-up of an interrupted run, on a thread of its own: from now on nothing new starts and no
// directory is made; every registered child is ended at once, and so is every orphan that came back
// to us (orphans.hpp). Then it waits, at most `grace`, until
// the owners have let go of everything (each reaps its child and removes its directories, as their
// tests stop), and removes whatever directory is still registered after that, those meant to last as
// long as the process included.
void clean_up_after_interrupt(std::chrono::milliseconds grace);

// The status for a process that has finished its work: `status`, unless an interrupt has come. Then
// the clean-up ends the process with the failure status, and this call waits for that to happen.
// Whatever its children left running (orphans.hpp) is ended first.
int unless_interrupted(int status);

} // namespace vant::process
