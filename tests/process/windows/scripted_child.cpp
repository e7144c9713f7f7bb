/*
 * Builds the argument lists that script the test child program. Each helper returns a Step whose
 * words are an action keyword and its argument as text, and child flattens a list of steps, in
 * order, into the arguments of a Command for the built child. The spawning steps put the words of
 * their inner steps after their own keyword, so a nested script still reaches the child as one
 * flat list.
 */
#include "process/scripted_child.hpp"

#include "common/build_path.hpp"

#include <limits>
#include <string>

namespace vant::testing_support {

namespace {

// Joins the steps' words in the order given; an empty list gives no words.
std::vector<std::string> words_of(const std::vector<Step>& steps) {
    std::vector<std::string> words;
    for (const Step& step : steps) {
        words.insert(words.end(), step.words.begin(), step.words.end());
    }
    return words;
}

// The keyword comes first and every inner word follows it: spawn({out("a")}) gives {"spawn",
// "out", "a"}.
Step nested(std::string first, const std::vector<Step>& steps) {
    Step step{{std::move(first)}};
    const auto inner = words_of(steps);
    step.words.insert(step.words.end(), inner.begin(), inner.end());
    return step;
}

} // namespace

const std::chrono::milliseconds short_limit{3000};

Step out(std::string_view text) {
    return {{"out", std::string(text)}};
}

Step err(std::string_view text) {
    return {{"err", std::string(text)}};
}

Step sleep_for(std::chrono::milliseconds duration) {
    return {{"sleep", std::to_string(duration.count())}};
}

Step exit_with(int code) {
    return {{"exit", std::to_string(code)}};
}

Step read_input() {
    return {{"read-input"}};
}

Step lines(int count) {
    return {{"lines", std::to_string(count)}};
}

Step fill(std::uint64_t count) {
    return {{"fill", std::to_string(count)}};
}

// Far more than any run keeps.
Step flood() {
    // The count reaches the child as the text "18446744073709551615".
    return fill(std::numeric_limits<std::uint64_t>::max());
}

Step spawn(const std::vector<Step>& steps) {
    return nested("spawn", steps);
}

Step spawn_and_wait(const std::vector<Step>& steps) {
    return nested("spawn-and-wait", steps);
}

process::Command child(const std::vector<Step>& steps) {
    return process::Command(testing_support::build_path(VANT_TEST_CHILD)).args(words_of(steps));
}

} // namespace vant::testing_support
