#pragma once

// Waiting for messages to arrive in a perch's inbox without spending a processor on it: the
// platform wakes us when a file lands there or the deadline passes.

#include "support/expected.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace vant::tool::platform {

class InboxWatch {
  public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    // Starts watching; only messages that arrive from now on are reported.
    static Expected<InboxWatch, std::error_code> open(const std::filesystem::path& inbox);

    InboxWatch(InboxWatch&&) noexcept;
    InboxWatch& operator=(InboxWatch&&) noexcept;
    ~InboxWatch();

    // The file name of the next message that arrives, or nothing when the deadline passes first.
    // Without a deadline it waits until a message arrives.
    Expected<std::optional<std::string>, std::error_code> next_arrival(Deadline deadline);

  private:
    struct State;
    explicit InboxWatch(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

} // namespace vant::tool::platform
