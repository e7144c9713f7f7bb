#include "tool/environment.hpp"

#include "support/console.hpp"
#include "support/utf8.hpp"

namespace vant::tool {

namespace {

std::optional<std::string> variable(const char* name) {
    auto value = console::environment_variable(name);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    return value;
}

bool switched_on(const char* name) {
    const auto value = variable(name);
    return value && *value != "0";
}

std::optional<std::filesystem::path> home_directory() {
#ifdef _WIN32
    const char* const candidates[] = {"USERPROFILE", "HOME"};
#else
    const char* const candidates[] = {"HOME", "USERPROFILE"};
#endif
    for (const char* name : candidates) {
        if (auto value = variable(name)) {
            return utf8::path_from_text(*value);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Environment> read_environment() {
    auto home = home_directory();
    if (!home) {
        return std::nullopt;
    }
    auto qel_home = *home / ".qel";
    if (const auto named = variable("QEL_HOME")) {
        auto path = utf8::path_from_text(*named);
        if (!path) {
            return std::nullopt;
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
