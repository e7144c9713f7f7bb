#include "tool/platform/windows/handed_over.hpp"

#include "support/console.hpp"
#include "support/decimal.hpp"

#include <fmt/format.h>

#include <windows.h>

namespace vant::tool::platform {

namespace {

// The next word of the text, up to a blank; the text keeps what follows the blank.
std::string_view next_word(std::string_view& text) {
    const auto blank = text.find(' ');
    const auto word = text.substr(0, blank);
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    return word;
}

std::optional<TrampolineNote> read_note(std::string_view text) {
    const auto trampoline = decimal_number<ProcessId>(next_word(text));
    const auto trampoline_start = decimal_number<std::uint64_t>(next_word(text));
    const auto caller = decimal_number<ProcessId>(next_word(text));
    if (!trampoline || !trampoline_start || !caller || !text.empty()) {
        return std::nullopt;
    }
    return TrampolineNote{*trampoline, *trampoline_start, *caller};
}

} // namespace

std::string note_text(const TrampolineNote& note) {
    return fmt::format("{} {} {}", note.trampoline, note.trampoline_start, note.caller);
}

std::pair<std::string, std::string> note_for_handed_over_build(ProcessId caller) {
    const TrampolineNote note{
        .trampoline = GetCurrentProcessId(),
        .trampoline_start = identity_of(GetCurrentProcessId()).start,
        .caller = caller,
    };
    return {trampoline_note_variable, note_text(note)};
}

std::optional<TrampolineNote> handed_over_by(ProcessId real_parent) {
    const auto text = console::environment_variable(trampoline_note_variable);
    const auto note = text ? read_note(*text) : std::nullopt;
    // The trampoline waits for us, so the process of its id is still that very trampoline.
    if (!note || note->trampoline != real_parent || note->trampoline_start == 0 ||
        identity_of(real_parent).start != note->trampoline_start) {
        return std::nullopt;
    }
    return note;
}

} // namespace vant::tool::platform
