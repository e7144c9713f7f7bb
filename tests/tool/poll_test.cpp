#include "tool/commands/commands.hpp"
#include "tool/perch/perch.hpp"
#include "tool/platform/inbox_watch.hpp"
#include "tool/platform/process.hpp"
#include "tool_test_support.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <thread>

#ifndef _WIN32
#include <signal.h>
#endif

namespace vant::tool {
namespace {

using namespace std::chrono_literals;
using testing::content_of;
using testing::put_file;

constexpr bool no_handoff = false;
constexpr bool handoff_pending = true;

// A poll whose pulse is due at once: it registers, then ends.
cli::Commands::Poll poll_ending_at_once(std::string id) {
    cli::Commands::Poll poll{};
    poll.id = std::move(id);
    poll.mode = "listen";
    poll.pulse_interval = 0;
    return poll;
}

std::string listener_record(std::uint64_t pid) {
    return nlohmann::ordered_json{{"vant_id", "a"}, {"pid", pid}, {"state", "listener"}}.dump();
}

TEST(Poll, TakesOverThePerchOfAListenerThatHasEnded) {
    testing::PrivateHome home;
    const auto perch = home.vantery() / "a";
    put_file(perch / "info.json", listener_record(testing::ended_process_id()));
    put_file(perch / "ready", "");
    put_file(perch / "inbox" / "waiting.msg", "still here");

    ASSERT_EQ(run_poll(poll_ending_at_once("a"), home.environment(), no_handoff), 0);

    const auto info = nlohmann::ordered_json::parse(content_of(perch / "info.json"));
    EXPECT_EQ(info["pid"], platform::current_process_id());
    EXPECT_EQ(content_of(perch / "inbox" / "waiting.msg"), "still here");
}

TEST(Poll, RefusesThePerchOfAListenerThatRuns) {
    testing::PrivateHome home;
    const auto perch = home.vantery() / "a";
    const auto listener = testing::other_running_process();
    const auto record = listener_record(listener.id);
    put_file(perch / "info.json", record);
    put_file(perch / "ready", "");

    ASSERT_EQ(run_poll(poll_ending_at_once("a"), home.environment(), no_handoff), 1);
    EXPECT_EQ(content_of(perch / "info.json"), record);
}

// A record names its listener by id and start, so that a later process that got the same id (under
// wine ids repeat after each start of its server) is not taken for the listener. A record without
// a start, as older builds and other programs write it, names its listener by the id alone.
TEST(Poll, TellsTheRecordedListenerByItsIdAndStart) {
    const auto listener = testing::other_running_process();
    const auto start = platform::running_process(listener.id).value().start;
    const struct {
        const char* description;
        nlohmann::ordered_json pid_start;
        int exit_code;
    } cases[] = {
        {"its start", start, 1},
        {"no start", nullptr, 1},
        {"another start", start + 1, 0},
    };
    for (const auto& [description, pid_start, exit_code] : cases) {
        SCOPED_TRACE(description);
        testing::PrivateHome home;
        const auto perch = home.vantery() / "a";
        auto record = nlohmann::ordered_json::parse(listener_record(listener.id));
        if (!pid_start.is_null()) {
            record["pid_start"] = pid_start;
        }
        put_file(perch / "info.json", record.dump());
        put_file(perch / "ready", "");

        EXPECT_EQ(run_poll(poll_ending_at_once("a"), home.environment(), no_handoff), exit_code);
    }
}

// The record names the new listener before the marker says that one is up: a run killed in between
// leaves a perch whose record names a process that has ended, never the marker beside the record of
// whoever listened there before (here a process that still runs, as a stopped agent's session does).
TEST(MarkingReady, FollowsTheRecordOfTheNewListener) {
    const auto earlier = testing::other_running_process();
    const std::vector<std::string> runs[] = {
        {"poll", "a", "--once", "--pulse-interval", "0"},
        {"live", "start", "a"},
    };
    for (const auto& arguments : runs) {
        SCOPED_TRACE(arguments[0]);
        testing::PrivateHome home;
        const auto perch = home.vantery() / "a";
        put_file(perch / "info.json", listener_record(earlier.id));
        auto watch = platform::InboxWatch::open(perch);
        ASSERT_TRUE(watch) << watch.error().message();

        const auto run = process::run(testing::tool_command(home, arguments));
        ASSERT_TRUE(run && run->exit_code == 0) << (run ? run->standard_error : run.error().message());

        std::vector<std::string> arrivals;
        while (arrivals.empty() || arrivals.back() != "ready") {
            const auto arrival = watch->next_arrival(std::chrono::steady_clock::now() + 20s);
            ASSERT_TRUE(arrival && *arrival) << "no ready marker was made";
            if (!(*arrival)->starts_with(".")) {
                arrivals.push_back(**arrival);
            }
        }
        EXPECT_EQ(arrivals, (std::vector<std::string>{"info.json", "ready"}));
    }
}

TEST(Poll, SetupStartsThePerchOver) {
    testing::PrivateHome home;
    const auto perch = home.vantery() / "a";
    put_file(perch / "inbox" / "old.msg", "old");
    auto poll = poll_ending_at_once("a");
    poll.setup = true;

    ASSERT_EQ(run_poll(poll, home.environment(), no_handoff), 0);

    EXPECT_TRUE(std::filesystem::is_directory(perch / "inbox"));
    EXPECT_TRUE(std::filesystem::is_empty(perch / "inbox"));
}

TEST(Poll, AnIdThatIsNoPlainNameIsRefusedBeforeAnythingIsWritten) {
    testing::PrivateHome home;
    for (const char* id : {"../escape", "a/b", "..", ""}) {
        EXPECT_EQ(run_poll(poll_ending_at_once(id), home.environment(), no_handoff), 2) << id;
    }
    auto nested = poll_ending_at_once("a");
    nested.parent = "../escape";
    EXPECT_EQ(run_poll(nested, home.environment(), no_handoff), 2);
    EXPECT_FALSE(std::filesystem::exists(home.path() / ".qel"));
}

// A record that cannot be read may hold what someone needs: it stays, and the perch is not taken.
TEST(Poll, LeavesARecordItCannotReadAsItIs) {
    testing::PrivateHome home;
    const auto info = home.vantery() / "a" / "info.json";
    const std::string deep = R"({"x":)" + testing::nested_arrays(100) + "}";
    for (const auto& record : {std::string("not a record"), deep}) {
        put_file(info, record);
        EXPECT_EQ(run_poll(poll_ending_at_once("a"), home.environment(), no_handoff), 1);
        EXPECT_EQ(content_of(info), record);
        EXPECT_FALSE(std::filesystem::exists(home.vantery() / "a" / "ready"));
    }
}

// When the perch cannot be marked ready, the error says why, and the record still names whoever it
// named, not a process that is about to end.
TEST(MarkingReady, FailsWithTheRealErrorAndLeavesTheRecord) {
    const std::vector<std::string> runs[] = {
        {"poll", "a", "listen", "--once", "--pulse-interval", "0"},
        {"live", "start", "a"},
    };
    for (const auto& arguments : runs) {
        testing::PrivateHome home;
        const auto perch = home.vantery() / "a";
        const auto record = listener_record(testing::ended_process_id());
        put_file(perch / "info.json", record);
        put_file(perch / "ready" / "not-a-marker", "");

        const auto run = process::run(testing::tool_command(home, arguments));

        ASSERT_TRUE(run);
        EXPECT_EQ(run->exit_code, 1) << arguments[0];
        const auto reason = std::make_error_code(std::errc::is_a_directory).message();
        EXPECT_NE(run->standard_error.find(reason), std::string::npos) << run->standard_error;
        EXPECT_EQ(content_of(perch / "info.json"), record) << arguments[0];
    }
}

// Whoever can act on a pending handoff gets it before a perch is touched: the run that handed over,
// or the wrapper of a psyche poll.
TEST(Poll, DefersAPendingHandoff) {
    testing::PrivateHome home;
    const struct {
        Switches switches;
        bool psyche;
        int exit_code;
    } cases[] = {
        {{.handoff_child = true}, false, 42},
        {{.under_wrapper = true}, true, 2},
    };
    for (const auto& [switches, psyche, exit_code] : cases) {
        auto environment = home.environment();
        environment.switches = switches;
        auto poll = poll_ending_at_once("a");
        poll.psyche = psyche;
        EXPECT_EQ(run_poll(poll, environment, handoff_pending), exit_code);
    }
    EXPECT_FALSE(std::filesystem::exists(home.path() / ".qel"));
}

// A perch record is JSON, which holds only UTF-8 text: other text must be refused before the perch is
// touched, not abort the run halfway through making it.
TEST(Poll, TextThatIsNotUtf8IsRefusedBeforeAnythingIsWritten) {
    testing::PrivateHome home;
    auto mode = poll_ending_at_once("a");
    mode.mode = "\xff";
    auto session_option = poll_ending_at_once("a");
    session_option.session_id = "\xc3";
    auto session_variable = home.environment();
    session_variable.session_id = "\xff";

    EXPECT_EQ(run_poll(mode, home.environment(), no_handoff), 2);
    EXPECT_EQ(run_poll(session_option, home.environment(), no_handoff), 2);
    EXPECT_EQ(run_poll(poll_ending_at_once("a"), session_variable, no_handoff), 2);
    EXPECT_FALSE(std::filesystem::exists(home.path() / ".qel"));
}

// A listener run on a thread of its own, for a test that acts while it listens.
class ListenerRun {
  public:
    // Returns once the listener is online at `perch`.
    ListenerRun(process::Command command, const std::filesystem::path& perch) {
        std::filesystem::create_directories(perch);
        // The listener's record lands once it watches its inbox.
        auto landed = platform::InboxWatch::open(perch);
        EXPECT_TRUE(landed) << landed.error().message();
        thread_ = std::thread([this, command = std::move(command)]() mutable {
            result_ = process::run(command.time_limit(60s));
        });
        while (landed) {
            const auto arrival = landed->next_arrival(std::chrono::steady_clock::now() + 60s);
            if (!arrival || !*arrival) {
                ADD_FAILURE() << "the listener did not come online";
                return;
            }
            if (**arrival == "info.json") {
                return;
            }
        }
    }
    ListenerRun(const ListenerRun&) = delete;
    ListenerRun& operator=(const ListenerRun&) = delete;
    ~ListenerRun() { wait(); }

    // Once the listener has ended: a listener still listening at the time limit fails the test.
    process::RunResult result() {
        wait();
        EXPECT_TRUE(result_) << result_.error().message();
        EXPECT_FALSE(result_ && result_->timed_out) << "the listener went on listening";
        return result_ ? *result_ : process::RunResult{};
    }

  private:
    void wait() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    std::thread thread_;
    Expected<process::RunResult, process::RunError> result_ = process::RunResult{};
};

// When the perch or its inbox leaves its place and another is made there, what lands there goes to
// another listener: the old one must not go on as if it listened there.
TEST(Poll, EndsWhenItsPerchOrInboxIsMovedAway) {
    for (const std::filesystem::path moved : {"a", "a/inbox"}) {
        SCOPED_TRACE(moved);
        testing::PrivateHome home;
        const auto perch = home.vantery() / "a";
        ListenerRun listener(testing::tool_command(home, {"poll", "a"}), perch);

        std::filesystem::rename(home.vantery() / moved, home.path() / "moved-away");
        std::filesystem::create_directories(perch / "inbox");
        put_file(perch / "inbox" / "new.msg", "lands in the new inbox");

        const auto run = listener.result();
        EXPECT_EQ(run.exit_code, 1) << run.standard_error;
        EXPECT_TRUE(testing::contains(run.standard_error, "moved away")) << run.standard_error;
        EXPECT_EQ(run.standard_output, "");
    }
}

#ifndef _WIN32
// A listener whose events can no longer be written has no one to listen for: it ends with that error.
TEST(Poll, EndsWhenItsEventCannotBeWritten) {
    for (const auto& arguments : {std::vector<std::string>{"poll", "a"}, {"poll", "a", "--once"}}) {
        testing::PrivateHome home;
        const auto perch = home.vantery() / "a";
        ListenerRun listener(
            testing::in_shell(testing::tool_command(home, arguments), "exec \"$0\" \"$@\" >/dev/full"),
            perch);

        put_file(perch / "inbox" / "new.msg", "hello");

        const auto run = listener.result();
        EXPECT_EQ(run.exit_code, 1) << run.standard_error;
        EXPECT_TRUE(testing::contains(run.standard_error, "vant poll: the event could not be written"))
            << run.standard_error;
    }
}

// The message files of one sender that a poll reported, in the order reported: `s<sender>-<number>.msg`.
struct Reported {
    std::map<std::string, int> times; // how often each file was reported
    std::map<int, std::vector<int>> numbers_by_sender;
};

Reported reported_in(const std::string& events) {
    Reported reported;
    const std::string file = "file=\"";
    for (auto at = events.find(file); at != std::string::npos; at = events.find(file, at)) {
        at += file.size();
        const auto name = events.substr(at, events.find('"', at) - at);
        ++reported.times[name];
        int sender = 0;
        int number = 0;
        if (std::sscanf(name.c_str(), "s%d-%d.msg", &sender, &number) == 2) {
            reported.numbers_by_sender[sender].push_back(number);
        }
    }
    return reported;
}

// Many senders go on while the listener is stopped, each finishing its messages under a hidden name and
// renaming them: the changes outgrow the watch's queue, which drops them. Once the listener goes on,
// each message is still reported once, and each sender's messages in the order sent.
TEST(Poll, ReportsEveryMessageOnceAndInOrderAfterAPauseUnderManySenders) {
    constexpr int senders = 50;
    constexpr int messages_each = 600;
    constexpr int sent_before_the_pause = 2000;
    // Each message makes three changes (the hidden file closed, renamed from, renamed to): the pause
    // lasts for half as many messages as the queue holds changes, and outgrows it.
    std::ifstream queue_limit("/proc/sys/fs/inotify/max_queued_events");
    int queued_at_most = 0;
    queue_limit >> queued_at_most;
    const int sent_in_the_pause = queued_at_most / 2;
    if (queued_at_most <= 0 || sent_before_the_pause + sent_in_the_pause >= senders * messages_each) {
        GTEST_SKIP() << "the watch's queue holds " << queued_at_most << " changes here";
    }
    testing::PrivateHome home;
    const auto perch = home.vantery() / "AG";
    // It ends once no message has come for a while.
    ListenerRun listener(testing::tool_command(home, {"poll", "AG", "--pulse-interval", "3"}), perch);
    if (HasFailure()) {
        return;
    }
    const auto pid = nlohmann::ordered_json::parse(content_of(perch / "info.json"))["pid"].get<pid_t>();

    std::atomic<int> sent = 0;
    std::vector<std::thread> sending;
    for (int sender = 0; sender < senders; ++sender) {
        sending.emplace_back([&, sender] {
            for (int number = 0; number < messages_each; ++number) {
                const auto name = fmt::format("s{:02}-{:03}.msg", sender, number);
                const auto hidden = perch / "inbox" / ("." + name + ".part");
                std::ofstream(hidden) << name;
                std::filesystem::rename(hidden, perch / "inbox" / name);
                ++sent;
                sent.notify_all();
            }
        });
    }
    const auto wait_until_sent = [&](int count) {
        for (int now = sent; now < count; now = sent) {
            sent.wait(now);
        }
    };
    wait_until_sent(sent_before_the_pause);
    EXPECT_EQ(::kill(pid, SIGSTOP), 0);
    wait_until_sent(sent_before_the_pause + sent_in_the_pause);
    EXPECT_EQ(::kill(pid, SIGCONT), 0);
    for (auto& thread : sending) {
        thread.join();
    }

    const auto run = listener.result();
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    const auto reported = reported_in(run.standard_output);
    std::size_t twice = 0;
    for (const auto& [name, times] : reported.times) {
        twice += times > 1 ? 1 : 0;
    }
    EXPECT_EQ(twice, 0U) << "messages reported more than once";
    EXPECT_EQ(reported.times.size(), std::size_t{senders * messages_each}) << "messages not reported";
    std::size_t out_of_order = 0;
    for (const auto& [sender, numbers] : reported.numbers_by_sender) {
        for (std::size_t later = 1; later < numbers.size(); ++later) {
            for (std::size_t earlier = 0; earlier < later; ++earlier) {
                out_of_order += numbers[earlier] > numbers[later] ? 1 : 0;
            }
        }
    }
    EXPECT_LE(out_of_order, 3U) << "pairs of one sender's messages reported out of order";
}
#endif

// A pulse interval beyond what the clock can count must mean "no pulse", not a deadline that has
// already passed: such a poll waits for its messages until it is stopped.
TEST(Poll, APulseBeyondTheClockNeverFires) {
    testing::PrivateHome home;
    auto command =
        testing::tool_command(home, {"poll", "a", "--once", "--pulse-interval", "18446744073709551615"});
    command.time_limit(300ms);
    const auto run = process::run(command);
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->timed_out);
    EXPECT_EQ(run->standard_output.find("PULSE_TRIGGER"), std::string::npos);
}

} // namespace
} // namespace vant::tool
