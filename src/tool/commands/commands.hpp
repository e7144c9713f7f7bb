#pragma once

// The sub-commands this build of vant carries out. Each takes its parsed command line and the
// environment, says what it has to say, and gives the process's exit code.

#include "cli/commands.hpp"
#include "tool/environment.hpp"

namespace vant::tool {

int run_list(const cli::Commands::List& request, const Environment& environment);
int run_whoami(const Environment& environment);
// `handoff_pending`: the start-up found a newer build to hand over to.
int run_poll(const cli::Commands::Poll& request, const Environment& environment, bool handoff_pending);
int run_live_start(const cli::LiveCommands::Start& request, const Environment& environment);
int run_live_stop(const cli::LiveCommands::Stop& request, const Environment& environment);

} // namespace vant::tool
