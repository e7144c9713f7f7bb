/*
 * Keeps one process-wide register of live children and temporary directories, each entry keyed by
 * a rising id and dropped when its Registration is destroyed. A child start holds the starts lock
 * shared from ChildStart::begin until started has entered it, so clean_up, which takes that lock
 * alone to set interrupted, never misses a child mid-start. clean_up then ends every child and
 * orphan, waits up to the grace for the tests to release their entries, and removes the
 * directories still listed; unless_interrupted keeps main from returning meanwhile.
 */
#include "process/live_register.hpp"

#include "process/orphans.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <utility>

namespace vant::process {

namespace {

struct Entry {
    std::function<void()> end_child; // empty for a directory
    std::filesystem::path directory; // empty for a child
    DirectoryLife life = DirectoryLife::owned;
};

// The error every request refused after an interrupt carries.
std::error_code refused() {
    return std::make_error_code(std::errc::operation_canceled);
}

} // namespace

// One per process, and never destroyed: the clean-up thread may still use it while the process exits.
class LiveRegister {
  public:
    static LiveRegister& instance() {
        static auto* const live = new LiveRegister;
        return *live;
    }

    // Shared by starting children, alone by writing executables and by the beginning of an interrupt.
    std::shared_mutex starts;
    std::atomic<bool> interrupted = false;

    Registration add(Entry entry) {
        const std::lock_guard lock(mutex_);
        return insert(std::move(entry));
    }

    Expected<Registration, std::error_code>
    add_new_directory(const std::function<Expected<std::filesystem::path, std::error_code>()>& make,
                      DirectoryLife life) {
        const std::lock_guard lock(mutex_);
        // Checked and inserted under the same mutex that clean_up takes after setting the flag, so
        // a directory is either refused or seen by the removal loop.
        if (interrupted) {
            return Unexpected(refused());
        }
        auto made = make();
        if (!made) {
            return Unexpected(made.error());
        }
        return insert({.end_child = {}, .directory = std::move(made).value(), .life = life});
    }

    void remove(std::uint64_t id) {
        // Id 0 marks a moved-from Registration; real ids start at 1 and are never reused.
        if (id == 0) {
            return;
        }
        const std::lock_guard lock(mutex_);
        entries_.erase(id);
        // Wakes clean_up once nothing but process-long directories remains.
        if (all_let_go()) {
            emptied_.notify_all();
        }
    }

    void clean_up(std::chrono::milliseconds grace) {
        {
            // Waits for the starts under way, whose children are registered once it has the lock.
            const std::unique_lock no_start(starts);
            interrupted = true;
        }
        std::unique_lock lock(mutex_);
        for (const auto& [id, entry] : entries_) {
            if (entry.end_child) {
                entry.end_child();
            }
        }
        end_orphans();
        // Returns early once all let go, or after the grace; directories still listed, of either
        // life, are then removed anyway.
        emptied_.wait_for(lock, grace, [this] { return all_let_go(); });
        for (const auto& [id, entry] : entries_) {
            if (!entry.directory.empty()) {
                std::error_code ignored;
                // Errors are ignored so each listed directory is tried.
                std::filesystem::remove_all(entry.directory, ignored);
            }
        }
    }

    [[noreturn]] void wait_forever() {
        std::unique_lock lock(mutex_);
        for (;;) {
            never_notified_.wait(lock);
        }
    }

  private:
    // Nothing is left but directories that last as long as the process.
    bool all_let_go() const {
        return std::ranges::all_of(entries_, [](const auto& entry) {
            return !entry.second.end_child && entry.second.life == DirectoryLife::process;
        });
    }

    Registration insert(Entry entry) {
        entries_.emplace(++last_id_, std::move(entry));
        return Registration(last_id_);
    }

    std::mutex mutex_;
    std::condition_variable emptied_;
    std::condition_variable never_notified_;
    std::map<std::uint64_t, Entry> entries_;
    std::uint64_t last_id_ = 0;
};

Registration::Registration(Registration&& other) noexcept
    : id_(std::exchange(other.id_, 0)) {}

Registration& Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        // Gives up its own entry before taking over the other's.
        LiveRegister::instance().remove(std::exchange(id_, 0));
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

Registration::~Registration() {
    LiveRegister::instance().remove(id_);
}

Expected<ChildStart, std::error_code> ChildStart::begin() {
    LiveRegister& live = LiveRegister::instance();
    std::shared_lock lock(live.starts);
    if (live.interrupted) {
        return Unexpected(refused());
    }
    return ChildStart(std::move(lock));
}

Registration ChildStart::started(std::function<void()> end) && {
    Registration registration = LiveRegister::instance().add(
        {.end_child = std::move(end), .directory = {}, .life = DirectoryLife::owned});
    // Released only after the entry is in, so clean_up cannot pass the starts lock before this
    // child can be ended.
    lock_.unlock();
    return registration;
}

ExecutableWriting::ExecutableWriting()
    : lock_(LiveRegister::instance().starts) {}

Expected<Registration, std::error_code>
register_new_directory(const std::function<Expected<std::filesystem::path, std::error_code>()>& make,
                       DirectoryLife life) {
    return LiveRegister::instance().add_new_directory(make, life);
}

void clean_up_after_interrupt(std::chrono::milliseconds grace) {
    LiveRegister::instance().clean_up(grace);
}

int unless_interrupted(int status) {
    LiveRegister& live = LiveRegister::instance();
    if (live.interrupted) {
        // Blocks while the interrupt's clean-up runs, so main's own return cannot end the process
        // first.
        live.wait_forever();
    }
    // On a normal end, orphans left behind are ended before main returns.
    end_orphans();
    return status;
}

} // namespace vant::process
