#include "tool/platform/inbox_watch.hpp"

#include "support/windows/handle.hpp"
#include "tool/platform/inbox_names.hpp"

#include <windows.h>
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <vector>

namespace vant::tool::platform {

namespace {

using windows::Handle;
using windows::last_error;
using windows::same_file;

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

// Others may rename and remove what is open here.
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The buffer that the system fills between our reads: when more changes come than it holds, they are
// lost and only the overflow is reported, and the whole directory is read again.
constexpr DWORD change_buffer_size = 64 * 1024;

// The changes of names in one directory, read in the background: `ready` is signalled when a read has
// ended, with changes or with an overflow.
struct ChangeReader {
    Handle directory;
    Handle ready;
    DWORD filter = 0;
    OVERLAPPED request{};
    std::vector<DWORD> changes = std::vector<DWORD>(change_buffer_size / sizeof(DWORD));
    bool reading = false;

    ChangeReader() = default;
    ChangeReader(const ChangeReader&) = delete;
    ChangeReader& operator=(const ChangeReader&) = delete;
    // The system writes into `changes` until a pending read is cancelled and has ended.
    ~ChangeReader() {
        if (reading) {
            CancelIoEx(directory.get(), &request);
            DWORD ignored = 0;
            GetOverlappedResult(directory.get(), &request, &ignored, TRUE);
        }
    }

    Expected<Done, std::error_code> open(const std::filesystem::path& path, DWORD watched) {
        directory = Handle(CreateFileW(path.c_str(), FILE_LIST_DIRECTORY, share_all, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
        // Each failure is reported before the next call: a call that succeeds may clear the error.
        if (!directory.is_open()) {
            return Unexpected(last_error());
        }
        ready = Handle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!ready.is_open()) {
            return Unexpected(last_error());
        }
        filter = watched;
        return read();
    }

    Expected<Done, std::error_code> read() {
        request = OVERLAPPED{};
        request.hEvent = ready.get();
        ResetEvent(ready.get());
        if (!ReadDirectoryChangesW(directory.get(), changes.data(), change_buffer_size, FALSE, filter,
                                   nullptr, &request, nullptr)) {
            return Unexpected(last_error());
        }
        reading = true;
        return Done{};
    }

    // Takes each change of the read that has ended; nothing is taken after an overflow, which the
    // caller learns as `false`. Changes that come meanwhile wait in the system's buffer for the next read.
    template <class Take>
    Expected<bool, std::error_code> take(Take&& take_change) {
        reading = false;
        DWORD length = 0;
        if (!GetOverlappedResult(directory.get(), &request, &length, FALSE) &&
            GetLastError() != ERROR_NOTIFY_ENUM_DIR) {
            return Unexpected(last_error());
        }
        // A record is as long as its name: one of a short name is shorter than the structure's size.
        constexpr auto name_offset = offsetof(FILE_NOTIFY_INFORMATION, FileName);
        const auto* bytes = reinterpret_cast<const std::byte*>(changes.data());
        for (DWORD offset = 0; offset + name_offset <= length;) {
            const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(bytes + offset);
            if (offset + name_offset + change->FileNameLength > length) {
                break;
            }
            take_change(change->Action,
                        std::wstring(change->FileName, change->FileNameLength / sizeof(wchar_t)));
            if (change->NextEntryOffset == 0) {
                break;
            }
            offset += change->NextEntryOffset;
        }
        return length != 0;
    }
};

// The entry itself, a link included: its change time is set when it is renamed.
std::optional<InboxFile> file_at(const std::filesystem::path& path) {
    const Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, share_all, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    FILE_BASIC_INFO times{};
    if (!file.is_open() || !GetFileInformationByHandle(file.get(), &information) ||
        !GetFileInformationByHandleEx(file.get(), FileBasicInfo, &times, sizeof(times))) {
        return std::nullopt;
    }
    return InboxFile{
        .identity = {.volume = information.dwVolumeSerialNumber,
                     .file = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow},
        .changed = times.ChangeTime.QuadPart,
    };
}

} // namespace

// The inbox is watched for its messages, the perch for the inbox's name, and the directory around the
// perch for the perch's: a directory open here can still be moved away or removed, and what lands in a
// new one at its place would go unheard.
struct InboxWatch::State {
    std::filesystem::path inbox;
    ChangeReader inbox_changes;
    ChangeReader inbox_place;
    ChangeReader perch_place;
    std::optional<InboxNames> names; // read once the changes are watched
    bool inbox_gone = false;

    Expected<Done, std::error_code> take_inbox_changes() {
        const auto taken = inbox_changes.take([&](DWORD action, std::wstring name) {
            if (action == FILE_ACTION_ADDED || action == FILE_ACTION_RENAMED_NEW_NAME) {
                names->arrived(std::move(name));
            } else if (action == FILE_ACTION_REMOVED || action == FILE_ACTION_RENAMED_OLD_NAME) {
                names->left(name);
            }
        });
        if (!taken) {
            return Unexpected(taken.error());
        }
        if (!*taken) {
            auto now = names_in(inbox);
            if (!now) {
                return Unexpected(now.error());
            }
            // The changes that come from here on came after the overflow, whole and in order.
            names->rescanned(*now);
            names->caught_up();
        }
        return inbox_changes.read();
    }

    // The changes of names in `place`, the directory that holds the directory open as `directory` under
    // the last name of `path`: whether that one was removed or moved away.
    Expected<Done, std::error_code> take_place_changes(ChangeReader& place, const std::filesystem::path& path,
                                                       HANDLE directory) {
        const auto name = path.filename().native();
        const auto taken = place.take([&](DWORD action, const std::wstring& changed) {
            if ((action == FILE_ACTION_REMOVED || action == FILE_ACTION_RENAMED_OLD_NAME) &&
                changed == name) {
                inbox_gone = true;
            }
        });
        if (!taken) {
            return Unexpected(taken.error());
        }
        // After an overflow, the name is asked whether it still leads to the directory watched.
        if (!*taken) {
            const Handle now(CreateFileW(path.c_str(), 0, share_all, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            inbox_gone = inbox_gone || !now.is_open() || !same_file(now.get(), directory);
        }
        return place.read();
    }

    Expected<Done, std::error_code> take(std::size_t ready) {
        switch (ready) {
        case 0:
            return take_inbox_changes();
        case 1:
            return take_place_changes(inbox_place, inbox, inbox_changes.directory.get());
        default:
            return take_place_changes(perch_place, inbox.parent_path(), inbox_place.directory.get());
        }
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
    // Watching starts before the names present are read, so a message that lands in between is
    // reported by its change; what the rescan of an overflow finds beyond these names has arrived.
    if (auto reading = state->inbox_changes.open(inbox, FILE_NOTIFY_CHANGE_FILE_NAME); !reading) {
        return Unexpected(reading.error());
    }
    if (auto reading = state->inbox_place.open(inbox.parent_path(), FILE_NOTIFY_CHANGE_DIR_NAME); !reading) {
        return Unexpected(reading.error());
    }
    if (auto reading =
            state->perch_place.open(inbox.parent_path().parent_path(), FILE_NOTIFY_CHANGE_DIR_NAME);
        !reading) {
        return Unexpected(reading.error());
    }
    const auto present = names_in(inbox);
    if (!present) {
        return Unexpected(present.error());
    }
    state->names.emplace(*present, [inbox](const InboxNames::Name& name) { return file_at(inbox / name); });
    return InboxWatch(std::move(state));
}

Expected<std::optional<std::string>, std::error_code> InboxWatch::next_arrival(Deadline deadline) {
    while (!state_->names->has_arrivals()) {
        if (state_->inbox_gone) {
            return Unexpected(std::error_code(WatchProblem::inbox_gone));
        }
        // After a rescan, the changes that came while it read the inbox are taken as long as there are
        // any, so that the names it found are settled against them.
        const bool settling = state_->names->settling();
        const HANDLE ready[] = {state_->inbox_changes.ready.get(), state_->inbox_place.ready.get(),
                                state_->perch_place.ready.get()};
        const DWORD waited = WaitForMultipleObjects(std::size(ready), ready, FALSE,
                                                    settling ? 0 : milliseconds_until(deadline));
        if (waited == WAIT_FAILED) {
            return Unexpected(last_error());
        }
        if (waited < WAIT_OBJECT_0 + std::size(ready)) {
            if (auto taken = state_->take(waited - WAIT_OBJECT_0); !taken) {
                return Unexpected(taken.error());
            }
        } else if (settling) {
            state_->names->settle();
        } else if (deadline && std::chrono::steady_clock::now() >= *deadline) {
            return std::optional<std::string>();
        }
    }
    return std::optional<std::string>(state_->names->take_arrival());
}

} // namespace vant::tool::platform
