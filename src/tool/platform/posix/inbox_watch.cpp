#include "tool/platform/inbox_watch.hpp"

#include "support/posix/handle.hpp"
#include "tool/platform/inbox_names.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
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

// inotify says "too many open files" also when the user's inotify instances are used up, and "no
// space left on device" when the watches are: say which limit it is.
std::error_code watch_error(int error) {
    if (error == EMFILE && FileDescriptor(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC)).is_open()) {
        return WatchProblem::instances_used_up;
    }
    if (error == ENOSPC) {
        return WatchProblem::watches_used_up;
    }
    return {error, std::generic_category()};
}

// Changes of names in the inbox, and of the inbox itself. A message is done when the file written in
// place is closed, or when it is renamed there.
constexpr std::uint32_t watched_changes = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM |
                                          IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
constexpr std::uint32_t inbox_ended = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

} // namespace

struct InboxWatch::State {
    FileDescriptor descriptor;
    InboxNames names;
    bool inbox_gone = false;

    Expected<Done, std::error_code> take(const inotify_event& event) {
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
            return names.rescan();
        }
        if ((event.mask & inbox_ended) != 0) {
            inbox_gone = true;
        } else if (event.len > 0 && (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0) {
            names.arrived(event.name);
        } else if (event.len > 0 && (event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
            names.left(event.name);
        }
        return Done{};
    }

    Expected<Done, std::error_code> read_events() {
        alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
        const auto length = ::read(descriptor.get(), buffer.data(), buffer.size());
        if (length < 0 && errno != EAGAIN && errno != EINTR) {
            return Unexpected(last_error());
        }
        for (auto offset = 0L; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            if (auto taken = take(*event); !taken) {
                return taken;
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
    FileDescriptor descriptor(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (!descriptor.is_open()) {
        return Unexpected(watch_error(errno));
    }
    if (::inotify_add_watch(descriptor.get(), inbox.c_str(), watched_changes) < 0) {
        return Unexpected(watch_error(errno));
    }
    // Watching starts before the names present are read, so a message that lands in between is
    // reported by its change; what the rescan of an overflow finds beyond these names has arrived.
    auto names = InboxNames::read(inbox);
    if (!names) {
        return Unexpected(names.error());
    }
    return InboxWatch(std::make_unique<State>(std::move(descriptor), std::move(*names)));
}

Expected<std::optional<std::string>, std::error_code> InboxWatch::next_arrival(Deadline deadline) {
    while (!state_->names.has_arrivals()) {
        if (state_->inbox_gone) {
            return Unexpected(std::error_code(WatchProblem::inbox_gone));
        }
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
    return std::optional<std::string>(state_->names.take_arrival());
}

} // namespace vant::tool::platform
