/*
 * Moves an entry from one open directory into another without overwriting anything. move_into
 * first types both places: a free target takes a direct move, two real directories go to merge,
 * and any other clash goes to move_beside. merge calls move_into again for each entry, so nested
 * directories merge at every depth, and it removes the source once it is empty. A link that faces
 * a directory on the other side is an error naming the link.
 */
#include "tool/perch/move_into.hpp"

#include <string>

namespace vant::tool {

namespace {

namespace fs = std::filesystem;
using platform::Directory;
using platform::EntryType;

// Turns a failed lookup into a FileError with the full path; an absent entry is not a failure here
// but comes back as EntryType::missing.
FileResult<EntryType> type_at(const Directory& directory, const fs::path& name) {
    const auto type = directory.type_of(name);
    if (!type) {
        return Unexpected(FileError{directory.path() / name, type.error()});
    }
    return *type;
}

// Moves the entry to the first free name of `to` + ".legacy", ".legacy.2", ...: the system refuses a
// taken name, so a place that someone takes meanwhile is never overwritten.
Outcome move_beside(const Directory& from_parent, const fs::path& from, const Directory& to_parent,
                    const fs::path& to) {
    auto candidate = fs::path(to).concat(".legacy");
    // With to = "notes", the names tried are "notes.legacy", "notes.legacy.2", "notes.legacy.3"
    // and so on; the loop ends only on success or on an error other than file_exists.
    for (int copy = 2;; ++copy) {
        const auto moved = from_parent.move(from, to_parent, candidate, platform::Replacement::forbidden);
        if (moved) {
            return Done{};
        }
        if (moved.error() != std::errc::file_exists) {
            return Unexpected(FileError{from_parent.path() / from, moved.error()});
        }
        candidate = fs::path(to).concat(".legacy." + std::to_string(copy));
    }
}

Outcome merge(const Directory& from_parent, const fs::path& from, const Directory& to_parent,
              const fs::path& to) {
    const auto source = from_parent.directory(from, platform::Creation::open_existing);
    if (!source) {
        return Unexpected(FileError{from_parent.path() / from, source.error()});
    }
    const auto target = to_parent.directory(to, platform::Creation::open_existing);
    if (!target) {
        return Unexpected(FileError{to_parent.path() / to, target.error()});
    }
    // The entries are listed once, before any move, and each keeps its own name in the target.
    const auto entries = source->entries();
    if (!entries) {
        return Unexpected(FileError{source->path(), entries.error()});
    }
    for (const auto& entry : *entries) {
        // The first failure returns at once, so the entries not yet moved and the source directory
        // stay where they were.
        if (auto moved = move_into(*source, entry.name, *target, entry.name); !moved) {
            return moved;
        }
    }
    // This is reached only after every listed entry has moved, so the emptied source can go.
    if (auto removed = from_parent.remove_directory(from); !removed) {
        return Unexpected(FileError{from_parent.path() / from, removed.error()});
    }
    return Done{};
}

} // namespace

Outcome move_into(const Directory& from_parent, const fs::path& from, const Directory& to_parent,
                  const fs::path& to) {
    const auto from_type = type_at(from_parent, from);
    if (!from_type) {
        return Unexpected(from_type.error());
    }
    const auto to_type = type_at(to_parent, to);
    if (!to_type) {
        return Unexpected(to_type.error());
    }
    // The target is free, but replacement stays forbidden: an entry that appears there meanwhile
    // makes the move fail rather than be overwritten.
    if (*to_type == EntryType::missing) {
        if (auto moved = from_parent.move(from, to_parent, to, platform::Replacement::forbidden); !moved) {
            return Unexpected(FileError{from_parent.path() / from, moved.error()});
        }
        return Done{};
    }
    const bool from_directory = *from_type == EntryType::directory;
    const bool to_directory = *to_type == EntryType::directory;
    if (from_directory && to_directory) {
        return merge(from_parent, from, to_parent, to);
    }
    // A link where the other side is a directory stands where a directory belongs.
    if (to_directory && *from_type == EntryType::symbolic_link) {
        return Unexpected(FileError{from_parent.path() / from, platform::FileProblem::symbolic_link});
    }
    if (from_directory && *to_type == EntryType::symbolic_link) {
        return Unexpected(FileError{to_parent.path() / to, platform::FileProblem::symbolic_link});
    }
    // Every remaining pair, including a directory meeting a file and a file meeting a link, keeps
    // the entry already there and lands this one beside it.
    return move_beside(from_parent, from, to_parent, to);
}

} // namespace vant::tool
