#include "tool/platform/inbox_watch.hpp"

#include "support/windows/handle.hpp"
#include "support/windows/wide_text.hpp"

#include <windows.h>
#include <algorithm>
#include <cstddef>
#include <deque>
#include <set>
#include <vector>

namespace vant::tool::platform {

namespace {

using windows::Handle;
using windows::last_error;

// WaitForSingleObject takes a DWORD of milliseconds, INFINITE excluded; a far deadline is waited for
// in several steps.
DWORD milliseconds_until(InboxWatch::Deadline deadline) {
    if (!deadline) {
        return INFINITE;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    return static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INFINITE - 1));
}

// Writers finish a message under a hidden name and then rename it; only the final name counts.
bool names_a_message(std::wstring_view name) {
    return !name.empty() && name.front() != L'.';
}

// The names in a directory now.
Expected<std::set<std::wstring>, std::error_code> names_in(const std::filesystem::path& directory) {
    std::error_code error;
    std::set<std::wstring> names;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        names.insert(entry->path().filename().native());
    }
    if (error) {
        return Unexpected(error);
    }
    return names;
}

// The buffer that the system fills between our reads: when more changes come than it holds, they are
// lost and only the overflow is reported, and the whole directory is read again.
constexpr DWORD change_buffer_size = 64 * 1024;

} // namespace

struct InboxWatch::State {
    std::filesystem::path inbox;
    Handle directory;
    Handle changes_ready;
    OVERLAPPED request{};
    std::vector<DWORD> changes = std::vector<DWORD>(change_buffer_size / sizeof(DWORD));
    bool reading = false;
    std::set<std::wstring> present; // names in the inbox as far as we know, for a rescan to compare
    std::deque<std::string> arrivals;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // The system writes into `changes` until a pending read is cancelled and has ended.
    ~State() {
        if (reading) {
            CancelIoEx(directory.get(), &request);
            DWORD ignored = 0;
            GetOverlappedResult(directory.get(), &request, &ignored, TRUE);
        }
    }

    Expected<Done, std::error_code> read_changes() {
        request = OVERLAPPED{};
        request.hEvent = changes_ready.get();
        ResetEvent(changes_ready.get());
        if (!ReadDirectoryChangesW(directory.get(), changes.data(), change_buffer_size, FALSE,
                                   FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, &request, nullptr)) {
            return Unexpected(last_error());
        }
        reading = true;
        return Done{};
    }

    void arrived(std::wstring name) {
        if (names_a_message(name)) {
            arrivals.push_back(windows::utf8_from_wide(name));
        }
        present.insert(std::move(name));
    }

    Expected<Done, std::error_code> rescan() {
        auto now = names_in(inbox);
        if (!now) {
            return Unexpected(now.error());
        }
        for (const std::wstring& name : *now) {
            if (!present.contains(name)) {
                arrived(name);
            }
        }
        present = std::move(*now);
        return Done{};
    }

    void take(const std::byte* bytes, DWORD length) {
        for (DWORD offset = 0; offset + sizeof(FILE_NOTIFY_INFORMATION) <= length;) {
            const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(bytes + offset);
            std::wstring name(change->FileName, change->FileNameLength / sizeof(wchar_t));
            if (change->Action == FILE_ACTION_ADDED || change->Action == FILE_ACTION_RENAMED_NEW_NAME) {
                arrived(std::move(name));
            } else if (change->Action == FILE_ACTION_REMOVED ||
                       change->Action == FILE_ACTION_RENAMED_OLD_NAME) {
                present.erase(name);
            }
            if (change->NextEntryOffset == 0) {
                return;
            }
            offset += change->NextEntryOffset;
        }
    }

    // Changes that come while these are taken wait in the system's buffer for the next read.
    Expected<Done, std::error_code> take_changes() {
        reading = false;
        DWORD length = 0;
        if (!GetOverlappedResult(directory.get(), &request, &length, FALSE) &&
            GetLastError() != ERROR_NOTIFY_ENUM_DIR) {
            return Unexpected(last_error());
        }
        if (length == 0) {
            if (auto scanned = rescan(); !scanned) {
                return scanned;
            }
        } else {
            take(reinterpret_cast<const std::byte*>(changes.data()), length);
        }
        return read_changes();
    }
};

InboxWatch::InboxWatch(std::unique_ptr<State> state)
    : state_(std::move(state)) {}
InboxWatch::InboxWatch(InboxWatch&&) noexcept = default;
InboxWatch& InboxWatch::operator=(InboxWatch&&) noexcept = default;
InboxWatch::~InboxWatch() = default;

Expected<InboxWatch, std::error_code> InboxWatch::open(const std::filesystem::path& inbox) {
    auto state = std::make_unique<State>();
    state->inbox = inbox;
    state->directory = Handle(CreateFileW(
        inbox.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    if (!state->directory.is_open()) {
        return Unexpected(last_error());
    }
    state->changes_ready = Handle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!state->changes_ready.is_open()) {
        return Unexpected(last_error());
    }
    // Watching starts before the names present are read, so a message that lands in between is
    // reported by its change; what the rescan of an overflow finds beyond these names has arrived.
    if (auto reading = state->read_changes(); !reading) {
        return Unexpected(reading.error());
    }
    auto present = names_in(inbox);
    if (!present) {
        return Unexpected(present.error());
    }
    state->present = std::move(*present);
    return InboxWatch(std::move(state));
}

Expected<std::optional<std::string>, std::error_code> InboxWatch::next_arrival(Deadline deadline) {
    while (state_->arrivals.empty()) {
        const DWORD waited = WaitForSingleObject(state_->changes_ready.get(), milliseconds_until(deadline));
        if (waited == WAIT_FAILED) {
            return Unexpected(last_error());
        }
        if (waited == WAIT_OBJECT_0) {
            if (auto taken = state_->take_changes(); !taken) {
                return Unexpected(taken.error());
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
