#include "tool/platform/inbox_watch.hpp"

#include "support/posix/handle.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <deque>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace vant::tool::platform {

namespace {

using posix::FileDescriptor;
using posix::last_error;

// poll() takes an int of milliseconds; a far deadline is waited for in several steps.
int milliseconds_until(InboxWatch::Deadline deadline) {
    if (!deadline) {
        return -1;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}

// Writers finish a message under a hidden name and then rename it; only the final name counts.
bool names_a_message(std::string_view name) {
    return !name.empty() && name.front() != '.';
}

} // namespace

struct InboxWatch::State {
    FileDescriptor descriptor;
    std::deque<std::string> arrivals;

    Expected<Done, std::error_code> read_events() {
        alignas(inotify_event) std::array<char, 16 * 1024> buffer{};
        const auto length = ::read(descriptor.get(), buffer.data(), buffer.size());
        if (length < 0 && errno != EAGAIN && errno != EINTR) {
            return Unexpected(last_error());
        }
        for (auto offset = 0L; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            if (event->len > 0 && names_a_message(event->name)) {
                arrivals.emplace_back(event->name);
            }
            offset += static_cast<long>(sizeof(inotify_event) + event->len);
        }
        return Done{};
    }
};

InboxWatch::InboxWatch(std::unique_ptr<State> state)
    : state_(std::move(state)) {}
InboxWatch::InboxWatch(InboxWatch&&) noexcept = default;
InboxWatch& InboxWatch::operator=(InboxWatch&&) noexcept = default;
InboxWatch::~InboxWatch() = default;

Expected<InboxWatch, std::error_code> InboxWatch::open(const std::filesystem::path& inbox) {
    auto state = std::make_unique<State>();
    state->descriptor = FileDescriptor(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (!state->descriptor.is_open() ||
        ::inotify_add_watch(state->descriptor.get(), inbox.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        return Unexpected(last_error());
    }
    return InboxWatch(std::move(state));
}

Expected<std::optional<std::string>, std::error_code> InboxWatch::next_arrival(Deadline deadline) {
    while (state_->arrivals.empty()) {
        pollfd watched{state_->descriptor.get(), POLLIN, 0};
        const int ready = ::poll(&watched, 1, milliseconds_until(deadline));
        if (ready < 0 && errno != EINTR) {
            return Unexpected(last_error());
        }
        if (ready > 0) {
            if (auto read = state_->read_events(); !read) {
                return Unexpected(read.error());
            }
        } else if (deadline && std::chrono::steady_clock::now() >= *deadline) {
            return std::optional<std::string>();
        }
    }
    auto name = std::move(state_->arrivals.front());
    state_->arrivals.pop_front();
    return std::optional<std::string>(std::move(name));
}

} // namespace vant::tool::platform
