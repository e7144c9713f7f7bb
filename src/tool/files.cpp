#include "tool/files.hpp"

#include "support/decimal.hpp"
#include "support/utf8.hpp"
#include "tool/platform/process.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

namespace vant::tool {

namespace {

using platform::Directory;
using platform::EntryType;

FileError error_at(const std::filesystem::path& path, const std::error_code& code) {
    return {path, code};
}

// Staging files are named `.<name>.<process id>`: the id tells whether the run that made one still
// runs.
std::string staging_prefix(const std::filesystem::path& name) {
    return fmt::format(".{}.", utf8::path_text(name));
}

std::optional<std::uint64_t> staging_owner(const std::string& entry, const std::string& prefix) {
    if (!entry.starts_with(prefix)) {
        return std::nullopt;
    }
    return decimal_number<std::uint64_t>(std::string_view(entry).substr(prefix.size()));
}

// What runs that were killed while writing left behind. Whatever fails here fails again, with its
// reason, where it matters: in the write itself.
void remove_stale_staging(const Directory& directory, const std::filesystem::path& name) {
    const auto entries = directory.entries();
    if (!entries) {
        return;
    }
    const auto prefix = staging_prefix(name);
    for (const auto& entry : *entries) {
        const auto owner = staging_owner(utf8::path_text(entry.name), prefix);
        if (owner && entry.type != EntryType::directory && !platform::running_process(*owner)) {
            (void)directory.remove(entry.name);
        }
    }
}

// A file only this call has made. One of this process's name already there was left by an earlier
// process with the same id, which has ended.
Expected<platform::File, std::error_code> make_staging(const Directory& directory,
                                                       const std::filesystem::path& staging) {
    auto made = directory.file(staging, platform::FileOpening::made_new);
    if (made || made.error() != std::errc::file_exists) {
        return made;
    }
    if (auto removed = directory.remove(staging); !removed) {
        return Unexpected(removed.error());
    }
    return directory.file(staging, platform::FileOpening::made_new);
}

// Moves the directory `name` of `from` into `top` under a name of its own there; the name it got.
FileResult<std::filesystem::path> move_up(const Directory& from, const std::filesystem::path& name,
                                          const Directory& top, std::uint64_t& names_given) {
    for (;;) {
        const auto fresh = std::filesystem::path(fmt::format(".removed.{}", names_given++));
        const auto moved = from.move(name, top, fresh, platform::Replacement::forbidden);
        if (moved) {
            return fresh;
        }
        if (moved.error() != std::errc::file_exists) {
            return Unexpected(error_at(from.path() / name, moved.error()));
        }
    }
}

// Empties the directory `top` of a tree, however deep: a directory found below it is first moved up
// into it, and emptied from there. So no more than two directories of the tree are open at a time,
// no more names are held than those of one directory and the directories still to empty, and no path
// is longer than two names below `top`. Nothing is reached through a link, and nothing leaves the tree.
Outcome empty_tree(const Directory& top) {
    std::uint64_t names_given = 0;
    std::vector<std::filesystem::path> to_empty; // directories in `top`
    const auto take_entries = [&](const Directory& directory, bool is_top) -> Outcome {
        const auto entries = directory.entries();
        if (!entries) {
            return Unexpected(error_at(directory.path(), entries.error()));
        }
        for (const auto& entry : *entries) {
            if (entry.type != EntryType::directory) {
                if (auto removed = remove_file(directory, entry.name); !removed) {
                    return removed;
                }
            } else if (is_top) {
                to_empty.push_back(entry.name);
            } else {
                auto moved = move_up(directory, entry.name, top, names_given);
                if (!moved) {
                    return Unexpected(moved.error());
                }
                to_empty.push_back(std::move(*moved));
            }
        }
        return Done{};
    };
    if (auto taken = take_entries(top, true); !taken) {
        return taken;
    }
    while (!to_empty.empty()) {
        const auto name = std::move(to_empty.back());
        to_empty.pop_back();
        const auto directory = top.directory(name, platform::Creation::open_existing);
        if (!directory) {
            return Unexpected(error_at(top.path() / name, directory.error()));
        }
        if (auto taken = take_entries(*directory, false); !taken) {
            return taken;
        }
        if (auto removed = top.remove_directory(name); !removed) {
            return Unexpected(error_at(top.path() / name, removed.error()));
        }
    }
    return Done{};
}

Expected<Done, std::error_code> write_whole(platform::File& file, std::string_view content) {
    if (auto written = file.write(content); !written) {
        return written;
    }
    if (const auto closed = file.close()) {
        return Unexpected(closed);
    }
    return Done{};
}

} // namespace

std::string located(const std::filesystem::path& path, std::string_view reason) {
    return fmt::format("{}: {}", utf8::printable_path(path), reason);
}

std::string FileError::message() const {
    return located(path, code.message());
}

FileResult<std::string> read_file(const std::filesystem::path& path, std::uintmax_t limit) {
    auto file = platform::File::open_for_reading(path);
    if (!file) {
        return Unexpected(error_at(path, file.error()));
    }
    auto content = file->read_all(limit);
    if (!content) {
        return Unexpected(error_at(path, content.error()));
    }
    return std::move(*content);
}

FileResult<std::string> read_file(const Directory& directory, const std::filesystem::path& name,
                                  std::uintmax_t limit) {
    auto file = directory.file(name, platform::FileOpening::existing);
    if (!file) {
        return Unexpected(error_at(directory.path() / name, file.error()));
    }
    auto content = file->read_all(limit);
    if (!content) {
        return Unexpected(error_at(directory.path() / name, content.error()));
    }
    return std::move(*content);
}

FileResult<Directory> open_below(const std::filesystem::path& root, const std::filesystem::path& relative,
                                 platform::Creation creation) {
    auto directory = Directory::open(root, creation);
    if (!directory) {
        return Unexpected(error_at(root, directory.error()));
    }
    for (const auto& name : relative) {
        auto next = directory->directory(name, creation);
        if (!next) {
            return Unexpected(error_at(directory->path() / name, next.error()));
        }
        directory = std::move(next);
    }
    return std::move(*directory);
}

Outcome write_file_atomically(const Directory& directory, const std::filesystem::path& name,
                              std::string_view content) {
    remove_stale_staging(directory, name);
    auto staging = std::filesystem::path(staging_prefix(name));
    staging += std::to_string(platform::current_process_id());
    auto file = make_staging(directory, staging);
    if (!file) {
        return Unexpected(error_at(directory.path() / staging, file.error()));
    }
    if (auto written = write_whole(*file, content); !written) {
        (void)directory.remove(staging);
        return Unexpected(error_at(directory.path() / name, written.error()));
    }
    if (auto moved = directory.move(staging, directory, name, platform::Replacement::allowed); !moved) {
        (void)directory.remove(staging);
        return Unexpected(error_at(directory.path() / name, moved.error()));
    }
    return Done{};
}

FileResult<bool> touch(const Directory& directory, const std::filesystem::path& name) {
    if (directory.file(name, platform::FileOpening::made_new)) {
        return true;
    }
    // Whatever stands there now must be a file.
    auto file = directory.file(name, platform::FileOpening::made_if_missing);
    if (!file) {
        return Unexpected(error_at(directory.path() / name, file.error()));
    }
    return false;
}

Outcome remove_file(const Directory& directory, const std::filesystem::path& name) {
    if (auto removed = directory.remove(name);
        !removed && removed.error() != std::errc::no_such_file_or_directory) {
        return Unexpected(error_at(directory.path() / name, removed.error()));
    }
    return Done{};
}

// No system call waits for a lock with a time limit on both platforms (wine cannot wait for one in the
// background), so the lock is tried again and again, soon at first, then every few hundredths of a
// second.
Expected<bool, std::error_code> lock_within(platform::File& file, std::chrono::milliseconds patience) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto pause = 1ms;
    for (;;) {
        const auto taken = file.lock();
        if (!taken || *taken) {
            return taken;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, 32ms);
    }
}

Outcome remove_tree(const Directory& directory, const std::filesystem::path& name) {
    const auto type = directory.type_of(name);
    if (!type) {
        return Unexpected(error_at(directory.path() / name, type.error()));
    }
    if (*type != EntryType::directory) {
        return remove_file(directory, name);
    }
    auto top = directory.directory(name, platform::Creation::open_existing);
    if (!top) {
        return Unexpected(error_at(directory.path() / name, top.error()));
    }
    if (auto emptied = empty_tree(*top); !emptied) {
        return emptied;
    }
    if (auto removed = directory.remove_directory(name); !removed) {
        return Unexpected(error_at(directory.path() / name, removed.error()));
    }
    return Done{};
}

} // namespace vant::tool
