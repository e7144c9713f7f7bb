#include "tool/platform/directory.hpp"

#include "support/windows/handle.hpp"
#include "support/windows/owner_only.hpp"
#include "tool/platform/windows/entry_handles.hpp"

#include <windows.h>
#include <array>
#include <cstddef>

namespace vant::tool::platform {

namespace {

using windows::Handle;

std::error_code last_error() {
    return error_of(GetLastError());
}

EntryType type_of_attributes(DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return EntryType::symbolic_link;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryType::directory : EntryType::file;
}

Expected<EntryType, std::error_code> type_of_open(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) {
        return Unexpected(last_error());
    }
    return type_of_attributes(information.dwFileAttributes);
}

// Others may rename over the file and remove it while it is open here (see the header).
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A directory opens too, so that the open file can tell what stands there, as on POSIX.
constexpr DWORD open_anything = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS;

// The handle, once the open file shows it is a regular file. A reparse point (a link) is opened as
// itself where the caller asked for that, and refused here.
Expected<Handle, std::error_code> regular(Handle handle) {
    const auto type = type_of_open(handle.get());
    if (!type) {
        return Unexpected(type.error());
    }
    if (GetFileType(handle.get()) != FILE_TYPE_DISK) {
        return Unexpected(std::error_code(FileProblem::not_a_regular_file));
    }
    switch (*type) {
    case EntryType::symbolic_link:
        return Unexpected(std::error_code(FileProblem::symbolic_link));
    case EntryType::directory:
        return Unexpected(std::make_error_code(std::errc::is_a_directory));
    default:
        return handle;
    }
}

} // namespace

struct File::State {
    Handle handle;
};

File::File(std::unique_ptr<State> state)
    : state_(std::move(state)) {}
File::File(File&&) noexcept = default;
File& File::operator=(File&&) noexcept = default;
File::~File() = default;

Expected<File, std::error_code> File::open_for_reading(const std::filesystem::path& path) {
    Handle handle(
        CreateFileW(path.c_str(), GENERIC_READ, share_all, nullptr, OPEN_EXISTING, open_anything, nullptr));
    if (!handle.is_open()) {
        return Unexpected(last_error());
    }
    auto checked = regular(std::move(handle));
    if (!checked) {
        return Unexpected(checked.error());
    }
    return File(std::make_unique<State>(State{std::move(*checked)}));
}

Expected<std::string, std::error_code> File::read_all(std::uintmax_t limit) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(state_->handle.get(), &size)) {
        return Unexpected(last_error());
    }
    if (static_cast<std::uintmax_t>(size.QuadPart) > limit) {
        return Unexpected(std::make_error_code(std::errc::file_too_large));
    }
    // As much as there was when the size was taken: a file that grows meanwhile cannot make this read
    // more than the limit.
    std::string content(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t filled = 0;
    while (filled < content.size()) {
        DWORD length = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(content.size() - filled, MAXDWORD));
        if (!ReadFile(state_->handle.get(), content.data() + filled, wanted, &length, nullptr)) {
            return Unexpected(last_error());
        }
        if (length == 0) {
            break;
        }
        filled += length;
    }
    content.resize(filled);
    return content;
}

Expected<Done, std::error_code> File::write(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD length = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
        if (!WriteFile(state_->handle.get(), bytes.data(), wanted, &length, nullptr)) {
            return Unexpected(last_error());
        }
        bytes.remove_prefix(length);
    }
    return Done{};
}

Expected<bool, std::error_code> File::lock() {
    OVERLAPPED whole_file{};
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
    if (LockFileEx(state_->handle.get(), flags, 0, MAXDWORD, MAXDWORD, &whole_file)) {
        return true;
    }
    if (GetLastError() == ERROR_LOCK_VIOLATION) {
        return false;
    }
    return Unexpected(last_error());
}

std::error_code File::close() {
    return state_->handle.close();
}

struct Directory::State {
    Handle handle;
    std::filesystem::path path;
};

Directory::Directory(std::unique_ptr<State> state)
    : state_(std::move(state)) {}
Directory::Directory(Directory&&) noexcept = default;
Directory& Directory::operator=(Directory&&) noexcept = default;
Directory::~Directory() = default;

namespace {

// What a directory is opened for: reading its entries, and opening them through its handle.
constexpr ACCESS_MASK directory_access =
    FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

Expected<Handle, std::error_code> open_directory(const std::filesystem::path& path) {
    Handle handle(CreateFileW(path.c_str(), directory_access, share_all, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.is_open()) {
        return Unexpected(last_error());
    }
    return handle;
}

// The handle, once the open entry shows it is a directory itself, not a link to one.
Expected<Handle, std::error_code> directory_itself(Expected<Handle, std::error_code> opened) {
    if (!opened) {
        return opened;
    }
    const auto type = type_of_open(opened->get());
    if (!type) {
        return Unexpected(type.error());
    }
    if (*type == EntryType::symbolic_link) {
        return Unexpected(std::error_code(FileProblem::symbolic_link));
    }
    if (*type != EntryType::directory) {
        return Unexpected(std::make_error_code(std::errc::not_a_directory));
    }
    return opened;
}

} // namespace

// Directories are made only where missing: most often they are there already.
Expected<Directory, std::error_code> Directory::open(const std::filesystem::path& path, Creation creation) {
    auto handle = open_directory(path);
    if (!handle && handle.error() == std::errc::no_such_file_or_directory &&
        creation == Creation::make_if_missing) {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        if (error) {
            return Unexpected(error);
        }
        handle = open_directory(path);
    }
    auto checked = directory_itself(std::move(handle));
    if (!checked) {
        return Unexpected(checked.error());
    }
    return Directory(std::make_unique<State>(State{std::move(*checked), path}));
}

const std::filesystem::path& Directory::path() const {
    return state_->path;
}

Expected<Directory, std::error_code> Directory::directory(const std::filesystem::path& name,
                                                          Creation creation) const {
    const HANDLE parent = state_->handle.get();
    auto checked =
        directory_itself(creation == Creation::make_if_missing
                             ? open_or_make_entry(parent, name, directory_access, FILE_DIRECTORY_FILE)
                             : open_entry(parent, name, {directory_access, FILE_OPEN, 0}));
    if (!checked) {
        return Unexpected(checked.error());
    }
    return Directory(std::make_unique<State>(State{std::move(*checked), state_->path / name}));
}

Expected<File, std::error_code> Directory::file(const std::filesystem::path& name,
                                                FileOpening opening) const {
    // A lock is made with an access list of its own (see FileOpening::lock).
    vant::windows::SecurityDescriptor owner_only;
    if (opening == FileOpening::lock) {
        auto descriptor = vant::windows::owner_only_descriptor();
        if (!descriptor) {
            return Unexpected(descriptor.error());
        }
        owner_only = std::move(*descriptor);
    }
    const HANDLE parent = state_->handle.get();
    // A directory opens too (but for a new file), so that the open entry can tell what stands there.
    auto handle =
        opening == FileOpening::existing ? open_entry(parent, name, {GENERIC_READ, FILE_OPEN, 0})
        : opening == FileOpening::made_new
            ? open_entry(parent, name, {GENERIC_WRITE, FILE_CREATE, FILE_NON_DIRECTORY_FILE})
            : open_or_make_entry(parent, name, GENERIC_READ, FILE_NON_DIRECTORY_FILE, owner_only.get());
    if (!handle) {
        return Unexpected(handle.error());
    }
    auto checked = regular(std::move(*handle));
    if (!checked) {
        return Unexpected(checked.error());
    }
    return File(std::make_unique<File::State>(File::State{std::move(*checked)}));
}

Expected<EntryType, std::error_code> Directory::type_of(const std::filesystem::path& name) const {
    const auto entry = open_entry(state_->handle.get(), name, {FILE_READ_ATTRIBUTES, FILE_OPEN, 0});
    if (!entry) {
        if (entry.error() == std::errc::no_such_file_or_directory) {
            return EntryType::missing;
        }
        if (entry.error() == FileProblem::symbolic_link) {
            return EntryType::symbolic_link;
        }
        return Unexpected(entry.error());
    }
    return type_of_open(entry->get());
}

// Read through the directory's own handle, from its start each time. The types are the ones the
// directory lists: wine lists a link to a file as a file.
Expected<std::vector<Entry>, std::error_code> Directory::entries() const {
    std::vector<Entry> entries;
    alignas(FILE_FULL_DIR_INFO) std::array<std::byte, 16 * 1024> buffer{};
    auto request = FileFullDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(state_->handle.get(), request, buffer.data(),
                                        static_cast<DWORD>(buffer.size()))) {
        request = FileFullDirectoryInfo;
        for (std::size_t offset = 0;;) {
            const auto* entry = reinterpret_cast<const FILE_FULL_DIR_INFO*>(buffer.data() + offset);
            const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") {
                entries.push_back({std::filesystem::path(name), type_of_attributes(entry->FileAttributes)});
            }
            if (entry->NextEntryOffset == 0) {
                break;
            }
            offset += entry->NextEntryOffset;
        }
    }
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        return Unexpected(last_error());
    }
    return entries;
}

// The entry moves as itself, through its own handle: a link moves, not what it leads to.
Expected<Done, std::error_code> Directory::move(const std::filesystem::path& name, const Directory& to,
                                                const std::filesystem::path& to_name,
                                                Replacement replacement) const {
    const auto entry = open_entry(state_->handle.get(), name, {DELETE, FILE_OPEN, 0});
    if (!entry) {
        return Unexpected(entry.error());
    }
    return move_open_entry(entry->get(), to.state_->handle.get(), to_name,
                           replacement == Replacement::allowed);
}

// Removed through its own handle, opened as itself: a link to a directory goes as a link, and what
// it leads to stays.
Expected<Done, std::error_code> Directory::remove(const std::filesystem::path& name) const {
    const auto entry = open_entry(state_->handle.get(), name, {DELETE, FILE_OPEN, 0});
    if (!entry) {
        return Unexpected(entry.error());
    }
    const auto type = type_of_open(entry->get());
    if (!type) {
        return Unexpected(type.error());
    }
    if (*type == EntryType::directory) {
        return Unexpected(std::make_error_code(std::errc::is_a_directory));
    }
    return remove_open_entry(entry->get());
}

Expected<Done, std::error_code> Directory::remove_directory(const std::filesystem::path& name) const {
    const auto entry = directory_itself(open_entry(state_->handle.get(), name, {DELETE, FILE_OPEN, 0}));
    if (!entry) {
        return Unexpected(entry.error());
    }
    return remove_open_entry(entry->get());
}

} // namespace vant::tool::platform
