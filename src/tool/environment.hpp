#pragma once

// Where the tool finds its files and which switches its caller set, read once from the environment.

#include "support/expected.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace vant::tool {

struct Locations {
    std::filesystem::path home;     // the user's home: Claude Code's files live under `.claude`
    std::filesystem::path qel_home; // the plugin's home: perches live under `vantery`

    std::filesystem::path vantery() const { return qel_home / "vantery"; }
    std::filesystem::path claude_dir() const { return home / ".claude"; }
};

struct Switches {
    bool handoff_child = false;    // VANT_HANDOFF_CHILD: this run was handed over by another vant
    bool under_wrapper = false;    // VANT_UNDER_WRAPPER: a wrapper loop runs this poll
    bool trampoline_guard = false; // QEL_TRAMPOLINE_GUARD: never hand this run over again
};

struct Environment {
    Locations locations;
    Switches switches;
    std::optional<std::string> session_id; // CLAUDE_SESSION_ID: the agent session that runs the tool
};

// Why not, when no home directory is named, or the home or QEL_HOME names none: text that is not
// UTF-8, or a relative path.
Expected<Environment, std::string> read_environment();

} // namespace vant::tool
