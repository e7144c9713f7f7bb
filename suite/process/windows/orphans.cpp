#include "process/orphans.hpp"

namespace vant::process {

// Whatever a run's child starts stays in its job: no job of ours lets a process break away, and a job
// nested inside ours that does lets it go only as far as ours. Ending the job, or closing it after
// the run, ends it all; nothing is left to come back.
void adopt_orphans() {}

void end_orphans() {}

} // namespace vant::process
