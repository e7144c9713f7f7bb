/*
 * Keeps one directory per process under each temporary directory, named from the process's id and
 * start time, and clears out those of processes that no longer run. The first call for a given
 * temporary directory sweeps it, then makes this process's directory through the live register.
 * Later calls return the same path from a map that a mutex guards. The singleton's destructor
 * removes every directory it made. run_directory_name and owner_of_run_directory are inverses: a
 * name that one makes, the other parses back to the same identity.
 */
#include "process/run_directory.hpp"

#include "process/live_register.hpp"
#include "process/private_directory.hpp"
#include "support/decimal.hpp"
#include "support/utf8.hpp"

#include <fmt/format.h>

#include <map>
#include <mutex>

namespace vant::process {

namespace {

constexpr std::string_view name_prefix = "suite-";

// Only a directory itself counts, not a link to one: removing what a link points at is never ours.
bool is_real_directory(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    return entry.symlink_status(error).type() == std::filesystem::file_type::directory;
}

// Entries whose names do not parse as a run directory are left alone, and so are links. A failing
// iteration ends the sweep without an error. A process that cannot be looked into has start 0 and
// counts as running, so its directory stays.
void remove_runs_no_longer_running(const std::filesystem::path& temporary) {
    std::error_code error;
    std::filesystem::directory_iterator entry(temporary, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const auto owner = owner_of_run_directory(utf8::path_text(entry->path().filename()));
        if (owner && is_real_directory(*entry) && !is_running(*owner)) {
            std::error_code ignored;
            std::filesystem::remove_all(entry->path(), ignored);
        }
    }
}

// One per process. It outlives every test: when the process ends normally, its destruction removes
// the directories; an interrupt's clean-up removes them through the live register instead.
class RunDirectories {
  public:
    static RunDirectories& instance() {
        static RunDirectories directories;
        return directories;
    }

    RunDirectories(const RunDirectories&) = delete;
    RunDirectories& operator=(const RunDirectories&) = delete;

    ~RunDirectories() {
        for (const auto& [temporary, made] : made_) {
            std::error_code ignored;
            std::filesystem::remove_all(made.path, ignored);
        }
    }

    // The lock covers the lookup, the sweep and the making, so two threads asking for the same
    // temporary directory get one directory and one sweep between them.
    Expected<std::filesystem::path, std::error_code> under(const std::filesystem::path& temporary) {
        const std::lock_guard lock(mutex_);
        if (const auto found = made_.find(temporary); found != made_.end()) {
            return found->second.path;
        }
        remove_runs_no_longer_running(temporary);
        std::filesystem::path path;
        // The registration's value is not the path, so the lambda records the path, and only on
        // success.
        auto registration = register_new_directory(
            [&]() -> Expected<std::filesystem::path, std::error_code> {
                auto made =
                    make_private_directory_at(temporary / run_directory_name(current_process_identity()));
                if (made) {
                    path = *made;
                }
                return made;
            },
            DirectoryLife::process);
        if (!registration) {
            return Unexpected(registration.error());
        }
        // The entry keeps the Registration alive, so the directory stays in the live register
        // until the process ends.
        made_.emplace(temporary, Made{path, std::move(registration).value()});
        return path;
    }

  private:
    RunDirectories() = default;

    struct Made {
        std::filesystem::path path;
        Registration registration;
    };

    std::mutex mutex_;
    std::map<std::filesystem::path, Made> made_;
};

} // namespace

Expected<std::filesystem::path, std::error_code> run_directory_under(const std::filesystem::path& temporary) {
    return RunDirectories::instance().under(temporary);
}

// An id of 4321 and a start of 98765 give "suite-4321-98765".
std::string run_directory_name(const ProcessIdentity& process) {
    return fmt::format("{}{}-{}", name_prefix, process.id, process.start);
}

std::optional<ProcessIdentity> owner_of_run_directory(std::string_view name) {
    if (!name.starts_with(name_prefix)) {
        return std::nullopt;
    }
    name.remove_prefix(name_prefix.size());
    // The name is split at the first dash after the prefix. "4321-98765" gives id 4321 and start
    // 98765. A name with no dash, or a part that decimal_number rejects, names no owner.
    const auto dash = name.find('-');
    if (dash == std::string_view::npos) {
        return std::nullopt;
    }
    const auto id = decimal_number<std::uint32_t>(name.substr(0, dash));
    const auto start = decimal_number<std::uint64_t>(name.substr(dash + 1));
    if (!id || !start) {
        return std::nullopt;
    }
    return ProcessIdentity{*id, *start};
}

} // namespace vant::process
