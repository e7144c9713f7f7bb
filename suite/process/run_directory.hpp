#pragma once

// Every temporary directory of a process lies in one directory of that process, named after it:
// `suite-<process id>-<start time>` under the system's temporary directory. A run killed outright
// cannot remove its own; so the first directory that a process makes under a temporary directory
// removes those of processes there that no longer run, and only those.

#include "process/process_id.hpp"
#include "support/expected.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace vant::process {

// This process's directory under `temporary`, made (and registered for an interrupt's clean-up) at the
// first call for it. It is removed when the process ends, or by the clean-up of an interrupt.
Expected<std::filesystem::path, std::error_code> run_directory_under(const std::filesystem::path& temporary);

// The name of a process's run directory, and the process that a name of that form names.
std::string run_directory_name(const ProcessIdentity& process);
std::optional<ProcessIdentity> owner_of_run_directory(std::string_view name);

} // namespace vant::process
