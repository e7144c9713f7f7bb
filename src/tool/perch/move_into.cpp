#include "tool/perch/move_into.hpp"

#include <string>
#include <vector>

namespace vant::tool {

namespace {

namespace fs = std::filesystem;

fs::path free_place_beside(const fs::path& taken) {
    std::error_code error;
    auto candidate = fs::path(taken).concat(".legacy");
    for (int copy = 2; fs::exists(candidate, error); ++copy) {
        candidate = fs::path(taken).concat(".legacy." + std::to_string(copy));
    }
    return candidate;
}

Outcome move_path(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    return outcome_of(error);
}

} // namespace

Outcome move_into(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (!fs::exists(to, error)) {
        if (auto made = make_directories(to.parent_path()); !made) {
            return made;
        }
        return move_path(from, to);
    }
    if (!fs::is_directory(from, error) || !fs::is_directory(to, error)) {
        return move_path(from, free_place_beside(to));
    }

    std::vector<fs::path> entries;
    for (fs::directory_iterator entry(from, error), end; !error && entry != end; entry.increment(error)) {
        entries.push_back(entry->path());
    }
    if (error) {
        return Unexpected(error);
    }
    for (const auto& entry : entries) {
        if (auto moved = move_into(entry, to / entry.filename()); !moved) {
            return moved;
        }
    }
    fs::remove(from, error);
    return outcome_of(error);
}

} // namespace vant::tool
