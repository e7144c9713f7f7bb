#pragma once

// What the children of our runs leave behind. A process that a child started and that outlived its
// own parent would go to init, out of reach of any clean-up of ours; once this process adopts
// orphans it comes back to us instead. An orphan that still holds a run's output is ended with that
// run's child (see Child::end_all); every other one is ended when the run is interrupted or this
// process finishes its work, and reaped as soon as it has ended.

namespace vant::process {

// Makes this process the reaper of its orphaned descendants (on Linux a child subreaper). From then
// on it must start no child but through the runner, which alone tells a run's child from an orphan.
void adopt_orphans();

// Ends every orphan of ours with everything it started, and reaps it.
void end_orphans();

} // namespace vant::process
