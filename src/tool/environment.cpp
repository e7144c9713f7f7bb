/*
 * Reads the tool's locations, its switches and the session id from the process environment in one
 * pass. Through `variable`, an unset or empty variable counts as absent. The home and QEL_HOME
 * must be absolute UTF-8 paths, which `directory_in` checks. A home is required, while QEL_HOME
 * only replaces the default `.qel` under the home; the switches and the session id never fail.
 */
#include "tool/environment.hpp"

#include "support/console.hpp"
#include "support/utf8.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace vant::tool {

namespace {

// An empty value is treated as unset, so setting a variable to nothing clears it for every reader
// here.
std::optional<std::string> variable(const char* name) {
    auto value = console::environment_variable(name);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    return value;
}

// On for any non-empty value but exactly "0": "1", "yes" and even "false" all turn the switch on.
bool switched_on(const char* name) {
    const auto value = variable(name);
    return value && *value != "0";
}

#ifdef _WIN32
// The order decides which variable wins when both are set: USERPROFILE on Windows, HOME elsewhere.
const char* const home_variables[] = {"USERPROFILE", "HOME"};
#else
const char* const home_variables[] = {"HOME", "USERPROFILE"};
#endif

// A directory that the variable names. A relative path would be looked up from whatever directory
// the tool is started in, so that any checkout could plant the files the tool reads there.
Expected<std::filesystem::path, std::string> directory_in(std::string_view name, std::string_view value) {
    auto path = utf8::path_from_text(value);
    if (!path) {
        return Unexpected(fmt::format("{} is not UTF-8 text, which vant cannot take as a path: '{}'", name,
                                      utf8::printable(value)));
    }
    if (!path->is_absolute()) {
        return Unexpected(fmt::format("{} must name a directory by its absolute path, got '{}'", name,
                                      utf8::printable(value)));
    }
    return std::move(*path);
}

// The first of the platform's home variables that is set.
Expected<std::filesystem::path, std::string> home_directory() {
    // Only the first set variable is checked, so a set but relative HOME is an error rather than a
    // fall back to USERPROFILE.
    for (const char* name : home_variables) {
        if (const auto value = variable(name)) {
            return directory_in(name, *value);
        }
    }
    // Elsewhere than Windows, this reads "no home directory: set HOME or USERPROFILE".
    return Unexpected(fmt::format("no home directory: set {}", fmt::join(home_variables, " or ")));
}

} // namespace

Expected<Environment, std::string> read_environment() {
    auto home = home_directory();
    if (!home) {
        return Unexpected(std::move(home).error());
    }
    // A QEL_HOME that is set but bad is an error, not a return to this default.
    auto qel_home = *home / ".qel";
    if (const auto named = variable("QEL_HOME")) {
        auto path = directory_in("QEL_HOME", *named);
        if (!path) {
            return Unexpected(std::move(path).error());
        }
        qel_home = std::move(*path);
    }
    return Environment{
        .locations = {.home = std::move(*home), .qel_home = std::move(qel_home)},
        .switches = {.handoff_child = switched_on("VANT_HANDOFF_CHILD"),
                     .under_wrapper = switched_on("VANT_UNDER_WRAPPER"),
                     .trampoline_guard = switched_on("QEL_TRAMPOLINE_GUARD")},
        .session_id = variable("CLAUDE_SESSION_ID"),
    };
}

} // namespace vant::tool
