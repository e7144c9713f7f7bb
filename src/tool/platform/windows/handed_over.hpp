#pragma once

// Windows has no exec: the trampoline starts the build it hands the run over to as its child, and
// waits for it. The run stays the one its caller started all the same. The trampoline leaves the
// child a note in its environment that names the trampoline and the trampoline's caller, and the
// child believes it only when its real parent is that very trampoline: a note inherited from
// further up, or planted, changes nothing.

#include "tool/platform/process.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vant::tool::platform {

struct TrampolineNote {
    ProcessId trampoline = 0;
    std::uint64_t trampoline_start = 0; // when it started, which tells it from a later process of its id
    ProcessId caller = 0;
};

inline constexpr const char* trampoline_note_variable = "VANT_TRAMPOLINE_CALLER";

// The note as the environment carries it.
std::string note_text(const TrampolineNote& note);

// The note for the build this process hands its run over to: this process, and `caller`.
std::pair<std::string, std::string> note_for_handed_over_build(ProcessId caller);

// The note in this process's environment, when `real_parent` (the process that started this one) is
// the trampoline it names; nothing for a run that was not handed over.
std::optional<TrampolineNote> handed_over_by(ProcessId real_parent);

} // namespace vant::tool::platform
