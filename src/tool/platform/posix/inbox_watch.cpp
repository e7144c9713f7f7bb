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
#include <sys/stat.h>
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

// Changes of a watched directory itself, and of names in the inbox. A message is done when the file
// written in place is closed, or when it is renamed there.
constexpr std::uint32_t changes_of_itself = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
constexpr std::uint32_t inbox_changes =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | changes_of_itself;
constexpr std::uint32_t place_left = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// The entry's own status: a rename sets its change time.
std::optional<InboxFile> file_at(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    constexpr std::int64_t nanoseconds_per_second = 1'000'000'000;
    return InboxFile{
        .identity = {.volume = status.st_dev, .file = status.st_ino},
        .changed = status.st_ctim.tv_sec * nanoseconds_per_second + status.st_ctim.tv_nsec,
    };
}

// A directory watched where it stands, and which one it was when the watch began.
struct Place {
    std::filesystem::path path;
    int watch = -1;
    InboxFile::Identity identity;

    // Its path still leads to it: for when the events that would say otherwise were dropped.
    bool still_there() const {
        const auto now = file_at(path);
        return now && now->identity == identity;
    }
};

Expected<Place, std::error_code> watch_place(int descriptor, const std::filesystem::path& path,
                                             std::uint32_t changes) {
    const int watch = ::inotify_add_watch(descriptor, path.c_str(), changes);
    if (watch < 0) {
        return Unexpected(watch_error(errno));
    }
    const auto file = file_at(path);
    if (!file) {
        return Unexpected(last_error());
    }
    return Place{path, watch, file->identity};
}

// A mark in the queue of events: a watch added and removed at once queues its IN_IGNORED behind every
// event queued so far. Its watch descriptor, or -1 when none could be placed. (The root directory is
// watched for nothing that happens.)
int place_mark(int descriptor) {
    const int watch = ::inotify_add_watch(descriptor, "/", IN_DELETE_SELF | IN_ONLYDIR);
    if (watch < 0 || ::inotify_rm_watch(descriptor, watch) != 0) {
        return -1;
    }
    return watch;
}

} // namespace

struct InboxWatch::State {
    FileDescriptor descriptor;
    Place inbox;
    Place perch; // watched for itself alone: moved away, it takes the inbox with it
    InboxNames names;
    bool inbox_gone = false;
    int mark = -1; // placed before the latest rescan read the inbox

    // inotify drops events while its queue is full, and says so once, when the queue first fills:
    // the events queued after that word, until it is read, may have gaps of their own. What came
    // before the inbox is read again is ordered by the rescan; the events after the mark are whole.
    Expected<Done, std::error_code> rescan() {
        if (!inbox.still_there() || !perch.still_there()) {
            inbox_gone = true;
            return Done{};
        }
        mark = place_mark(descriptor.get());
        auto now = names_in(inbox.path);
        if (!now) {
            return Unexpected(now.error());
        }
        names.rescanned(*now);
        if (mark < 0) {
            names.caught_up();
        }
        return Done{};
    }

    Expected<Done, std::error_code> take(const inotify_event& event) {
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
            return rescan();
        }
        if (event.wd == perch.watch) {
            inbox_gone = inbox_gone || (event.mask & place_left) != 0;
            return Done{};
        }
        if (event.wd != inbox.watch) {
            if (event.wd == mark) {
                names.caught_up();
            }
            return Done{};
        }
        if ((event.mask & place_left) != 0) {
            inbox_gone = true;
        } else if (event.len > 0 && (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0) {
            names.arrived(event.name);
        } else if (event.len > 0 && (event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0) {
            names.left(event.name);
        }
        return Done{};
    }

    // What is queued; after a rescan, everything queued until nothing more is, so that the names it
    // found are settled against the events that came while it read the inbox.
    Expected<Done, std::error_code> read_events() {
        alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
        for (;;) {
            const auto length = ::read(descriptor.get(), buffer.data(), buffer.size());
            if (length < 0 && errno == EINTR) {
                continue;
            }
            if (length < 0 && errno != EAGAIN) {
                return Unexpected(last_error());
            }
            if (length <= 0) {
                if (names.settling()) {
                    names.settle();
                }
                return Done{};
            }
            for (auto offset = 0L; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
                if (auto taken = take(*event); !taken) {
                    return taken;
                }
                offset += static_cast<long>(sizeof(inotify_event) + event->len);
            }
            if (!names.settling()) {
                return Done{};
            }
        }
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
    auto watched_inbox = watch_place(descriptor.get(), inbox, inbox_changes);
    if (!watched_inbox) {
        return Unexpected(watched_inbox.error());
    }
    auto watched_perch = watch_place(descriptor.get(), inbox.parent_path(), changes_of_itself);
    if (!watched_perch) {
        return Unexpected(watched_perch.error());
    }
    // Watching starts before the names present are read, so a message that lands in between is
    // reported by its change; what the rescan of an overflow finds beyond these names has arrived.
    const auto present = names_in(inbox);
    if (!present) {
        return Unexpected(present.error());
    }
    InboxNames names(*present, [inbox](const InboxNames::Name& name) { return file_at(inbox / name); });
    return InboxWatch(std::make_unique<State>(std::move(descriptor), std::move(*watched_inbox),
                                              std::move(*watched_perch), std::move(names)));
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
