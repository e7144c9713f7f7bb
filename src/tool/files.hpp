#pragma once

// The tool's files, in trees that other agents and programs write at the same time (see
// platform/directory.hpp): what is read is judged by what was opened, what is written replaces the
// old in one step, and nothing below a tree's root is reached through a link.

#include "support/expected.hpp"
#include "tool/platform/directory.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace vant::tool {

// "<path>: <reason>", the path printable on one line whatever its name holds.
std::string located(const std::filesystem::path& path, std::string_view reason);

// What failed, and where.
struct FileError {
    std::filesystem::path path;
    std::error_code code;

    // As `located` puts it.
    std::string message() const;
};

template <class T>
using FileResult = Expected<T, FileError>;
using Outcome = FileResult<Done>;

// The whole content of a regular file of at most `limit` bytes. Nothing there is the error
// no_such_file_or_directory; a directory there is_a_directory, anything else that is no regular file
// not_a_regular_file; a larger file file_too_large. Links on the way are followed: for files outside
// the trees, such as the host's manifest.
FileResult<std::string> read_file(const std::filesystem::path& path, std::uintmax_t limit);

// The same for the file `name` in a directory, where a link is refused (symbolic_link).
FileResult<std::string> read_file(const platform::Directory& directory, const std::filesystem::path& name,
                                  std::uintmax_t limit);

// The directory `relative` below `root`, reached through no link below the root; the root itself may
// be reached through links. With make_if_missing, every directory missing on the way is made. An error
// names the place that failed.
FileResult<platform::Directory> open_below(const std::filesystem::path& root,
                                           const std::filesystem::path& relative,
                                           platform::Creation creation);

// Replaces the file `name` in one step, so that a reader sees the old content or the new, never a torn
// one. The new content is written beside it first, in a file of this process's own that the write
// makes afresh (no file or link already there is ever written through); such files that runs which
// have ended left behind are removed.
Outcome write_file_atomically(const platform::Directory& directory, const std::filesystem::path& name,
                              std::string_view content);

// Makes an empty file where there is none; a file already there stays as it is. Says whether this
// call made it.
FileResult<bool> touch(const platform::Directory& directory, const std::filesystem::path& name);

// Removes a file, or a link itself; nothing there is nothing to do.
Outcome remove_file(const platform::Directory& directory, const std::filesystem::path& name);

// Takes the file's lock (see platform::File::lock), trying again while another holder has it, for
// at most `patience`: false when it is held still.
Expected<bool, std::error_code> lock_within(platform::File& file, std::chrono::milliseconds patience);

// Removes a directory with everything in it, entering no link; nothing there is nothing to do.
Outcome remove_tree(const platform::Directory& directory, const std::filesystem::path& name);

} // namespace vant::tool
