#include "tool/platform/directory.hpp"

#include "support/posix/handle.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vant::tool::platform {

namespace {

using posix::FileDescriptor;
using posix::last_error;

// O_NONBLOCK: opening a FIFO returns at once instead of waiting for its other end; on a regular file
// the flag changes nothing. O_CLOEXEC: a program the run is handed over to inherits nothing.
constexpr int file_flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr int directory_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

EntryType type_of_mode(mode_t mode) {
    if (S_ISREG(mode)) {
        return EntryType::file;
    }
    if (S_ISDIR(mode)) {
        return EntryType::directory;
    }
    return S_ISLNK(mode) ? EntryType::symbolic_link : EntryType::other;
}

// Why opening `name` failed: the system says ELOOP or ENOTDIR when a link stands there and O_NOFOLLOW
// refused it, which reads as something else in a message.
std::error_code open_error(int directory, const std::filesystem::path& name) {
    const auto error = last_error();
    struct stat status {};
    if ((error.value() == ELOOP || error.value() == ENOTDIR) &&
        ::fstatat(directory, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)) {
        return FileProblem::symbolic_link;
    }
    return error;
}

// Older builds made locks open to everyone. Narrowing one that another user owns fails; such a lock
// is theirs to hold, and a wait for it ends by itself.
void keep_to_owner(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && (status.st_mode & 077) != 0) {
        (void)::fchmod(descriptor, status.st_mode & 0700);
    }
}

Expected<Done, std::error_code> done_unless(bool failed) {
    if (failed) {
        return Unexpected(last_error());
    }
    return Done{};
}

} // namespace

struct File::State {
    FileDescriptor descriptor;
    std::uintmax_t size = 0; // when it was opened
};

File::File(std::unique_ptr<State> state)
    : state_(std::move(state)) {}
File::File(File&&) noexcept = default;
File& File::operator=(File&&) noexcept = default;
File::~File() = default;

namespace {

// The file on the descriptor, once the open file shows it is a regular one.
Expected<File::State, std::error_code> regular(FileDescriptor descriptor) {
    struct stat status {};
    if (::fstat(descriptor.get(), &status) != 0) {
        return Unexpected(last_error());
    }
    if (S_ISDIR(status.st_mode)) {
        return Unexpected(std::make_error_code(std::errc::is_a_directory));
    }
    if (!S_ISREG(status.st_mode)) {
        return Unexpected(std::error_code(FileProblem::not_a_regular_file));
    }
    return File::State{std::move(descriptor), static_cast<std::uintmax_t>(status.st_size)};
}

} // namespace

Expected<File, std::error_code> File::open_for_reading(const std::filesystem::path& path) {
    FileDescriptor descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!descriptor.is_open()) {
        return Unexpected(last_error());
    }
    auto checked = regular(std::move(descriptor));
    if (!checked) {
        return Unexpected(checked.error());
    }
    return File(std::make_unique<State>(std::move(*checked)));
}

// A file that is replaced is replaced whole, by a rename: the one opened here keeps its size.
Expected<std::string, std::error_code> File::read_all(std::uintmax_t limit) {
    const auto size = state_->size;
    if (size > limit) {
        return Unexpected(std::make_error_code(std::errc::file_too_large));
    }
    // As much as there was when the size was taken: a file that grows meanwhile cannot make this read
    // more than the limit.
    std::string content(static_cast<std::size_t>(size), '\0');
    std::size_t filled = 0;
    while (filled < content.size()) {
        const auto length =
            ::read(state_->descriptor.get(), content.data() + filled, content.size() - filled);
        if (length < 0 && errno == EINTR) {
            continue;
        }
        if (length < 0) {
            return Unexpected(last_error());
        }
        if (length == 0) {
            break;
        }
        filled += static_cast<std::size_t>(length);
    }
    content.resize(filled);
    return content;
}

Expected<Done, std::error_code> File::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto length = ::write(state_->descriptor.get(), bytes.data(), bytes.size());
        if (length < 0 && errno == EINTR) {
            continue;
        }
        if (length < 0) {
            return Unexpected(last_error());
        }
        bytes.remove_prefix(static_cast<std::size_t>(length));
    }
    return Done{};
}

Expected<bool, std::error_code> File::lock() {
    for (;;) {
        if (::flock(state_->descriptor.get(), LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno == EWOULDBLOCK) {
            return false;
        }
        if (errno != EINTR) {
            return Unexpected(last_error());
        }
    }
}

std::error_code File::close() {
    return state_->descriptor.close();
}

struct Directory::State {
    FileDescriptor descriptor;
    std::filesystem::path path;
};

Directory::Directory(std::unique_ptr<State> state)
    : state_(std::move(state)) {}
Directory::Directory(Directory&&) noexcept = default;
Directory& Directory::operator=(Directory&&) noexcept = default;
Directory::~Directory() = default;

// Directories are made only where missing: most often they are there already.
Expected<Directory, std::error_code> Directory::open(const std::filesystem::path& path, Creation creation) {
    FileDescriptor descriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!descriptor.is_open() && errno == ENOENT && creation == Creation::make_if_missing) {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        if (error) {
            return Unexpected(error);
        }
        descriptor = FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    if (!descriptor.is_open()) {
        return Unexpected(last_error());
    }
    return Directory(std::make_unique<State>(State{std::move(descriptor), path}));
}

const std::filesystem::path& Directory::path() const {
    return state_->path;
}

Expected<Directory, std::error_code> Directory::directory(const std::filesystem::path& name,
                                                          Creation creation) const {
    const int parent = state_->descriptor.get();
    FileDescriptor descriptor(::openat(parent, name.c_str(), directory_flags));
    if (!descriptor.is_open() && errno == ENOENT && creation == Creation::make_if_missing) {
        if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) {
            return Unexpected(last_error());
        }
        descriptor = FileDescriptor(::openat(parent, name.c_str(), directory_flags));
    }
    if (!descriptor.is_open()) {
        return Unexpected(open_error(parent, name));
    }
    return Directory(std::make_unique<State>(State{std::move(descriptor), state_->path / name}));
}

Expected<File, std::error_code> Directory::file(const std::filesystem::path& name,
                                                FileOpening opening) const {
    const int flags = opening == FileOpening::existing ? O_RDONLY
                      : opening == FileOpening::made_if_missing || opening == FileOpening::lock
                          ? O_RDONLY | O_CREAT
                          : O_WRONLY | O_CREAT | O_EXCL;
    const mode_t mode = opening == FileOpening::lock ? 0600 : 0666;
    const int parent = state_->descriptor.get();
    FileDescriptor descriptor(::openat(parent, name.c_str(), flags | file_flags, mode));
    if (!descriptor.is_open()) {
        return Unexpected(open_error(parent, name));
    }
    // Made just now, where nothing stood, and not through a link: an empty regular file.
    if (opening == FileOpening::made_new) {
        return File(std::make_unique<File::State>(File::State{std::move(descriptor), 0}));
    }
    auto checked = regular(std::move(descriptor));
    if (!checked) {
        return Unexpected(checked.error());
    }
    if (opening == FileOpening::lock) {
        keep_to_owner(checked->descriptor.get());
    }
    return File(std::make_unique<File::State>(std::move(*checked)));
}

Expected<EntryType, std::error_code> Directory::type_of(const std::filesystem::path& name) const {
    struct stat status {};
    if (::fstatat(state_->descriptor.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            return EntryType::missing;
        }
        return Unexpected(last_error());
    }
    return type_of_mode(status.st_mode);
}

// Read straight from the directory's own descriptor, from its start: the descriptor serves only calls
// relative to it, which its read position does not touch.
Expected<std::vector<Entry>, std::error_code> Directory::entries() const {
    const int directory = state_->descriptor.get();
    if (::lseek(directory, 0, SEEK_SET) != 0) {
        return Unexpected(last_error());
    }
    std::vector<Entry> entries;
    alignas(dirent64) std::array<char, 16 * 1024> buffer{};
    for (;;) {
        const auto length = ::getdents64(directory, buffer.data(), buffer.size());
        if (length < 0) {
            return Unexpected(last_error());
        }
        if (length == 0) {
            return entries;
        }
        for (auto offset = 0L; offset < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + offset);
            offset += entry->d_reclen;
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..") {
                continue;
            }
            auto type = entry->d_type == DT_REG   ? EntryType::file
                        : entry->d_type == DT_DIR ? EntryType::directory
                        : entry->d_type == DT_LNK ? EntryType::symbolic_link
                                                  : EntryType::other;
            // Some file systems do not say; then the entry itself is asked.
            if (entry->d_type == DT_UNKNOWN) {
                auto asked = type_of(entry->d_name);
                if (!asked) {
                    return Unexpected(asked.error());
                }
                type = *asked;
            }
            entries.push_back({entry->d_name, type});
        }
    }
}

Expected<Done, std::error_code> Directory::move(const std::filesystem::path& name, const Directory& to,
                                                const std::filesystem::path& to_name,
                                                Replacement replacement) const {
    const int from = state_->descriptor.get();
    const int into = to.state_->descriptor.get();
    if (replacement == Replacement::allowed) {
        return done_unless(::renameat(from, name.c_str(), into, to_name.c_str()) != 0);
    }
    if (::renameat2(from, name.c_str(), into, to_name.c_str(), RENAME_NOREPLACE) == 0) {
        return Done{};
    }
    // A file system that cannot refuse a replacement by itself: the place is looked at first.
    if (errno != EINVAL && errno != ENOSYS) {
        return Unexpected(last_error());
    }
    const auto taken = to.type_of(to_name);
    if (!taken) {
        return Unexpected(taken.error());
    }
    if (*taken != EntryType::missing) {
        return Unexpected(std::make_error_code(std::errc::file_exists));
    }
    return done_unless(::renameat(from, name.c_str(), into, to_name.c_str()) != 0);
}

Expected<Done, std::error_code> Directory::remove(const std::filesystem::path& name) const {
    return done_unless(::unlinkat(state_->descriptor.get(), name.c_str(), 0) != 0);
}

Expected<Done, std::error_code> Directory::remove_directory(const std::filesystem::path& name) const {
    return done_unless(::unlinkat(state_->descriptor.get(), name.c_str(), AT_REMOVEDIR) != 0);
}

} // namespace vant::tool::platform
