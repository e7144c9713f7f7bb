#pragma once

// The start-up handoff: when the host's installed-plugins manifest names an install directory that
// holds another build of vant, that build takes over the run.

#include "tool/environment.hpp"

#include <filesystem>
#include <optional>

namespace vant::tool {

// The executable a run would be handed to, when there is one: `vant` in the install directory of
// the plugin, present, and not the executable that runs now. A manifest that is missing, not
// JSON, or of another shape simply means there is none; one too large to read is also reported.
std::optional<std::filesystem::path> pending_handoff(const Locations& locations);

// Says so on standard error and continues this run in `target` with the same arguments, guarded
// against handing over again. Returns only when that fails, after saying why.
void trampoline(const std::filesystem::path& target, char** arguments);

} // namespace vant::tool
