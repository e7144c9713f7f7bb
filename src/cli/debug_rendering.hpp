#pragma once

// The debug form of command values, as diagnostics show them: `Poll { id: "a", mode: "listen",
// ... }` in the compact layout, one field per line in the multi-line one. Every field is shown, in
// declaration order; a variant without fields shows its name alone.

#include "cli/commands.hpp"
#include "support/debug.hpp"

namespace vant::cli {

void format_commands_debug(debug::Writer& out, const Commands& commands);
void format_live_commands_debug(debug::Writer& out, const LiveCommands& commands);

inline void debug_render(debug::Writer& out, const Commands& commands) {
    format_commands_debug(out, commands);
}

inline void debug_render(debug::Writer& out, const LiveCommands& commands) {
    format_live_commands_debug(out, commands);
}

} // namespace vant::cli
