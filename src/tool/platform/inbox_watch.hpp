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
#include <type_traits>

namespace vant::tool::platform {

// Why a watch cannot go on, or start, where the system's own error would mislead.
enum class WatchProblem {
    // The inbox or its perch was removed or moved away: what lands in a new one would go unheard.
    inbox_gone = 1,
    instances_used_up, // the user's inotify instances are all taken, though descriptors are left
    watches_used_up,   // the user's inotify watches are all taken
};

inline const std::error_category& watch_problem_category() {
    static const struct : std::error_category {
        const char* name() const noexcept override { return "vant inbox watch"; }
        std::string message(int problem) const override {
            switch (static_cast<WatchProblem>(problem)) {
            case WatchProblem::inbox_gone:
                return "the inbox or its perch was removed or moved away";
            case WatchProblem::instances_used_up:
                return "this user's inotify instances are all in use (see fs.inotify.max_user_instances)";
            case WatchProblem::watches_used_up:
                return "this user's inotify watches are all in use (see fs.inotify.max_user_watches)";
            }
            return "unknown problem";
        }
    } category;
    return category;
}

inline std::error_code make_error_code(WatchProblem problem) {
    return {static_cast<int>(problem), watch_problem_category()};
}

} // namespace vant::tool::platform

template <>
struct std::is_error_code_enum<vant::tool::platform::WatchProblem> : std::true_type {};

namespace vant::tool::platform {

class InboxWatch {
  public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    // Starts watching the inbox, and the perch that holds it (its parent directory); only messages that
    // arrive from now on are reported.
    static Expected<InboxWatch, std::error_code> open(const std::filesystem::path& inbox);

    InboxWatch(InboxWatch&&) noexcept;
    InboxWatch& operator=(InboxWatch&&) noexcept;
    ~InboxWatch();

    // The file name of the next message that arrives, or nothing when the deadline passes first.
    // Without a deadline it waits until a message arrives. When the platform drops changes because
    // too many came at once, the inbox is read again, so no message goes unreported; when the inbox
    // itself or the perch that holds it leaves its place, the watch ends with WatchProblem::inbox_gone.
    Expected<std::optional<std::string>, std::error_code> next_arrival(Deadline deadline);

  private:
    struct State;
    explicit InboxWatch(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

} // namespace vant::tool::platform
