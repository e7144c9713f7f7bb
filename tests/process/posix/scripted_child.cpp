/*
 * Carries out the scripted child's steps on POSIX. Each Step holds one shell command in its first
 * word, script() joins the steps with "; ", and child() hands the result to /bin/sh -c. Text is
 * single-quoted so the shell passes it through unchanged, and nested steps are quoted as a single
 * argument to an inner sh -c.
 */
#include "process/scripted_child.hpp"

#include <fmt/format.h>

namespace vant::testing_support {

namespace {

// Single quotes keep everything but a single quote, which is closed, escaped and reopened.
std::string single_quoted(std::string_view text) {
    std::string word = "'";
    for (const char c : text) {
        // For example, it's becomes 'it'\''s'.
        word += c == '\'' ? std::string(R"('\'')") : std::string(1, c);
    }
    return word + "'";
}

std::string script(const std::vector<Step>& steps) {
    std::string text;
    for (const Step& step : steps) {
        // "; " goes only between steps, so one step yields its command alone.
        text += (text.empty() ? "" : "; ") + step.words.front();
    }
    return text;
}

} // namespace

const std::chrono::milliseconds short_limit{500};

Step out(std::string_view text) {
    // printf %s writes the text as given, with no newline added and no % or backslash interpreted.
    return {{"printf %s " + single_quoted(text)}};
}

Step err(std::string_view text) {
    return {{"printf %s " + single_quoted(text) + " >&2"}};
}

Step sleep_for(std::chrono::milliseconds duration) {
    // The duration is written in seconds: 500 ms gives "sleep 0.5".
    return {{fmt::format("sleep {}", std::chrono::duration<double>(duration).count())}};
}

Step exit_with(int code) {
    return {{fmt::format("exit {}", code)}};
}

Step read_input() {
    return {{"cat >/dev/null"}};
}

Step lines(int count) {
    return {{fmt::format(
        R"(i=0; while [ $i -lt {} ]; do echo "out line $i"; echo "err line $i" >&2; i=$((i + 1)); done)",
        count)}};
}

Step fill(std::uint64_t count) {
    // head takes exactly count zero bytes and tr turns each into x.
    return {{fmt::format(R"(head -c {} /dev/zero | tr '\0' x)", count)}};
}

Step flood() {
    return {{R"(tr '\0' x </dev/zero)"}};
}

Step spawn(const std::vector<Step>& steps) {
    // The trailing & lets the outer child go on at once; spawn_and_wait adds wait so it stays
    // until the inner one ends.
    return {{"sh -c " + single_quoted(script(steps)) + " &"}};
}

Step spawn_and_wait(const std::vector<Step>& steps) {
    return {{"sh -c " + single_quoted(script(steps)) + " & wait"}};
}

process::Command child(const std::vector<Step>& steps) {
    return process::Command("/bin/sh").args({"-c", script(steps)});
}

} // namespace vant::testing_support
