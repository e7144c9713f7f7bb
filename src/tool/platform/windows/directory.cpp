#include "tool/platform/directory.hpp"

#include "support/windows/handle.hpp"

#include <windows.h>

namespace vant::tool::platform {

namespace {

using windows::Handle;

// The errors the tool tells apart, in the system's portable terms; every other stays Win32's own.
std::error_code error_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return std::make_error_code(std::errc::file_exists);
    default:
        return {static_cast<int>(error), std::system_category()};
    }
}

std::error_code last_error() {
    return error_of(GetLastError());
}

Expected<Done, std::error_code> done_unless(bool failed) {
    if (failed) {
        return Unexpected(last_error());
    }
    return Done{};
}

EntryType type_of_attributes(DWORD attributes) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return EntryType::symbolic_link;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryType::directory : EntryType::file;
}

// Others may rename over the file and remove it while it is open here (see the header).
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A directory opens too, so that the open file can tell what stands there, as on POSIX.
constexpr DWORD open_anything = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS;

// The handle, once the open file shows it is a regular file. A reparse point (a link) is opened as
// itself where the caller asked for that, and refused here.
Expected<Handle, std::error_code> regular(Handle handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle.get(), &information)) {
        return Unexpected(last_error());
    }
    if (GetFileType(handle.get()) != FILE_TYPE_DISK) {
        return Unexpected(std::error_code(FileProblem::not_a_regular_file));
    }
    switch (type_of_attributes(information.dwFileAttributes)) {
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

Expected<bool, std::error_code> File::lock(Waiting waiting) {
    OVERLAPPED whole_file{};
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (waiting == Waiting::wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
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
    std::filesystem::path path;
};

Directory::Directory(std::unique_ptr<State> state)
    : state_(std::move(state)) {}
Directory::Directory(Directory&&) noexcept = default;
Directory& Directory::operator=(Directory&&) noexcept = default;
Directory::~Directory() = default;

namespace {

// A directory is named by its path here; a link standing in its place is refused by its attributes.
Expected<Done, std::error_code> is_directory(const std::filesystem::path& path, bool link_allowed) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return Unexpected(last_error());
    }
    if (!link_allowed && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return Unexpected(std::error_code(FileProblem::symbolic_link));
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return Unexpected(std::make_error_code(std::errc::not_a_directory));
    }
    return Done{};
}

} // namespace

Expected<Directory, std::error_code> Directory::open(const std::filesystem::path& path, Creation creation) {
    if (creation == Creation::make_if_missing) {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        if (error) {
            return Unexpected(error);
        }
    }
    if (auto checked = is_directory(path, true); !checked) {
        return Unexpected(checked.error());
    }
    return Directory(std::make_unique<State>(State{path}));
}

const std::filesystem::path& Directory::path() const {
    return state_->path;
}

Expected<Directory, std::error_code> Directory::directory(const std::filesystem::path& name,
                                                          Creation creation) const {
    auto path = state_->path / name;
    if (creation == Creation::make_if_missing && !CreateDirectoryW(path.c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
        return Unexpected(last_error());
    }
    if (auto checked = is_directory(path, false); !checked) {
        return Unexpected(checked.error());
    }
    return Directory(std::make_unique<State>(State{std::move(path)}));
}

Expected<File, std::error_code> Directory::file(const std::filesystem::path& name,
                                                FileOpening opening) const {
    const DWORD access = opening == FileOpening::made_new ? GENERIC_WRITE : GENERIC_READ;
    const DWORD disposition = opening == FileOpening::existing          ? OPEN_EXISTING
                              : opening == FileOpening::made_if_missing ? OPEN_ALWAYS
                                                                        : CREATE_NEW;
    Handle handle(CreateFileW((state_->path / name).c_str(), access, share_all, nullptr, disposition,
                              open_anything | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.is_open()) {
        return Unexpected(last_error());
    }
    auto checked = regular(std::move(handle));
    if (!checked) {
        return Unexpected(checked.error());
    }
    return File(std::make_unique<File::State>(File::State{std::move(*checked)}));
}

Expected<EntryType, std::error_code> Directory::type_of(const std::filesystem::path& name) const {
    const DWORD attributes = GetFileAttributesW((state_->path / name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const auto error = last_error();
        if (error == std::errc::no_such_file_or_directory) {
            return EntryType::missing;
        }
        return Unexpected(error);
    }
    return type_of_attributes(attributes);
}

Expected<std::vector<Entry>, std::error_code> Directory::entries() const {
    WIN32_FIND_DATAW found{};
    const auto pattern = state_->path / L"*";
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        return Unexpected(last_error());
    }
    const std::unique_ptr<void, BOOL (*)(HANDLE)> closing(search, FindClose);
    std::vector<Entry> entries;
    do {
        const std::wstring_view name(found.cFileName);
        if (name != L"." && name != L"..") {
            entries.push_back({std::filesystem::path(name), type_of_attributes(found.dwFileAttributes)});
        }
    } while (FindNextFileW(search, &found));
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        return Unexpected(last_error());
    }
    return entries;
}

Expected<Done, std::error_code> Directory::move(const std::filesystem::path& name, const Directory& to,
                                                const std::filesystem::path& to_name,
                                                Replacement replacement) const {
    const DWORD flags = replacement == Replacement::allowed ? MOVEFILE_REPLACE_EXISTING : 0;
    return done_unless(!MoveFileExW((state_->path / name).c_str(), (to.path() / to_name).c_str(), flags));
}

Expected<Done, std::error_code> Directory::remove(const std::filesystem::path& name) const {
    return done_unless(!DeleteFileW((state_->path / name).c_str()));
}

Expected<Done, std::error_code> Directory::remove_directory(const std::filesystem::path& name) const {
    return done_unless(!RemoveDirectoryW((state_->path / name).c_str()));
}

} // namespace vant::tool::platform
