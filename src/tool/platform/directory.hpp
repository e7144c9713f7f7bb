#pragma once

// Files and directories in a tree that other agents and programs write at the same time.
// - Below a directory that is open, nothing is reached through a symbolic link: a link where the tool
//   creates, moves, removes or reads is refused (`FileProblem::symbolic_link`), so that nothing planted
//   there can lead a write outside the tree. Only the way to the tree's root is followed, since people
//   relocate such a root with a link.
// - A file is opened first and judged by what was opened: its type and size come from the open file,
//   so nothing can be swapped in between, and opening never waits (a FIFO put where a file belongs
//   would stall an open for ever).
// - A file or directory held open never stands in another process's way: on Windows others may still
//   rename over it and remove it, as they can on POSIX.
// - On Windows an entry is opened through its directory's handle, as itself, and removed or moved
//   through its own handle. Once opened, the name the system has for it must be its directory's name
//   and its own, and the directory must still be found by its name; to be removed or moved, the
//   entry too. Otherwise it is refused: `FileProblem::symbolic_link` where its name leads elsewhere,
//   `FileProblem::moved` where a name no longer leads to what was opened.
// - Under wine, where the Windows build is tested, that check is what keeps these promises, and gaps
//   remain: wine follows every link, even one opened as itself, and removes or moves by the name a
//   handle was opened under, resolved through links then. So under wine a link below an open
//   directory is refused even where it would be removed or moved (it and what it leads to stay); a
//   link to a file is listed as a file and one that leads nowhere not at all; a directory moved away
//   while open is refused from then on; and what is swapped in between the check and a removal or
//   move is not caught.

#include "support/expected.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace vant::tool::platform {

// What stands at a place, beyond what the system's own error codes say.
enum class FileProblem {
    symbolic_link = 1,  // a link, which the tool does not follow there
    not_a_regular_file, // a FIFO, device or socket where a file belongs
    moved,              // no longer under the name it was opened by (Windows)
};

inline const std::error_category& file_problem_category() {
    static const struct : std::error_category {
        const char* name() const noexcept override { return "vant file"; }
        std::string message(int problem) const override {
            switch (static_cast<FileProblem>(problem)) {
            case FileProblem::symbolic_link:
                return "a symbolic link, which vant does not follow here";
            case FileProblem::not_a_regular_file:
                return "not a regular file";
            case FileProblem::moved:
                return "moved or replaced while vant had it open";
            }
            return "unknown problem";
        }
    } category;
    return category;
}

inline std::error_code make_error_code(FileProblem problem) {
    return {static_cast<int>(problem), file_problem_category()};
}

} // namespace vant::tool::platform

template <>
struct std::is_error_code_enum<vant::tool::platform::FileProblem> : std::true_type {};

namespace vant::tool::platform {

class Directory;

// A regular file of ours, open.
class File {
  public:
    // The regular file at `path`, links on the way followed: for files outside the tree, such as
    // the host's manifest.
    static Expected<File, std::error_code> open_for_reading(const std::filesystem::path& path);

    File(File&&) noexcept;
    File& operator=(File&&) noexcept;
    ~File();

    // Its content, as long as it was when it was opened; a file larger than `limit` bytes is the error
    // file_too_large.
    Expected<std::string, std::error_code> read_all(std::uintmax_t limit);

    Expected<Done, std::error_code> write(std::string_view bytes);

    // Takes this process's lock on the file, held until the file is closed (or the process ends,
    // however it ends). Without waiting: false when another holder has it.
    Expected<bool, std::error_code> lock();

    // Closes it, with what closing reported: a write may fail only now.
    std::error_code close();

    // The platform's own, made only where a file is opened.
    struct State;
    explicit File(std::unique_ptr<State> state);

  private:
    std::unique_ptr<State> state_;
};

enum class EntryType { missing, file, directory, symbolic_link, other };

struct Entry {
    std::filesystem::path name;
    EntryType type;
};

enum class Creation { open_existing, make_if_missing };

enum class FileOpening {
    existing,        // to read
    made_if_missing, // a marker: made empty where there is none
    // A lock: the same, open to its owner alone, since whoever may open it may hold it for ever. On
    // POSIX it is made with mode 0600, and one found open to others is narrowed where we own it; on
    // Windows it is made with an access list that admits only the user who makes it.
    lock,
    made_new, // to write: only a file this call makes, never one already there
};

enum class Replacement { allowed, forbidden };

// A directory, open; every name below is one entry of it.
class Directory {
  public:
    // The directory at `path`, links on the way followed (see the top). With make_if_missing, the
    // directory and its missing parents are made.
    static Expected<Directory, std::error_code> open(const std::filesystem::path& path, Creation creation);

    Directory(Directory&&) noexcept;
    Directory& operator=(Directory&&) noexcept;
    ~Directory();

    // The path it was reached by, for messages.
    const std::filesystem::path& path() const;

    Expected<Directory, std::error_code> directory(const std::filesystem::path& name,
                                                   Creation creation) const;
    Expected<File, std::error_code> file(const std::filesystem::path& name, FileOpening opening) const;
    Expected<EntryType, std::error_code> type_of(const std::filesystem::path& name) const;
    Expected<std::vector<Entry>, std::error_code> entries() const;

    // Moves the entry (a link as itself) to `to_name` in `to`, on the same file system. Where the
    // place is taken and replacement is forbidden, the error is file_exists.
    Expected<Done, std::error_code> move(const std::filesystem::path& name, const Directory& to,
                                         const std::filesystem::path& to_name, Replacement replacement) const;

    // Removes a file, or a link itself (under wine a link is refused: see the top).
    Expected<Done, std::error_code> remove(const std::filesystem::path& name) const;
    Expected<Done, std::error_code> remove_directory(const std::filesystem::path& name) const;

  private:
    struct State;
    explicit Directory(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

} // namespace vant::tool::platform
