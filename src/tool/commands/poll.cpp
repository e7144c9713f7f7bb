#include "support/utf8.hpp"
#include "tool/agent_id.hpp"
#include "tool/commands/commands.hpp"
#include "tool/event_line.hpp"
#include "tool/exit_codes.hpp"
#include "tool/output.hpp"
#include "tool/perch/perch.hpp"
#include "tool/platform/inbox_watch.hpp"
#include "tool/platform/process.hpp"
#include "tool/session_ids.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>

namespace vant::tool {

namespace {

using Clock = std::chrono::steady_clock;

// No message for this long ends the poll with a pulse. An interval beyond what the clock can
// count is no deadline at all.
platform::InboxWatch::Deadline pulse_deadline(const std::optional<std::uint64_t>& interval_seconds) {
    constexpr auto longest =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::max()).count() / 2;
    if (!interval_seconds || *interval_seconds > static_cast<std::uint64_t>(longest)) {
        return std::nullopt;
    }
    return Clock::now() + std::chrono::seconds(*interval_seconds);
}

std::string_view state_of(const cli::Commands::Poll& request) {
    if (request.psyche) {
        return "psyche";
    }
    return request.live ? "live" : "listener";
}

// While a listener polls, its perch is marked ready; when it ends, the perch stops looking online,
// unless another listener has taken it over meanwhile.
class Listening {
  public:
    Listening(const OpenPerch& perch, platform::ProcessId listener)
        : perch_(perch)
        , listener_(listener) {}
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;
    ~Listening() {
        if (perch_.live_process() == listener_) {
            (void)perch_.clear_ready();
        }
    }

  private:
    const OpenPerch& perch_;
    platform::ProcessId listener_;
};

int failed(std::string_view what, const std::string& why) {
    print_to(stderr, "vant poll: {}: {}\n", what, why);
    return exit_failed;
}

// A holder of the perch's lock whose record names no process that runs may be a listener that is
// just starting, or anyone who could open the lock: the lock is named, for finding out which.
int refuse_duplicate(std::string_view id, std::optional<std::uint64_t> holder, const OpenPerch& perch) {
    print_to(
        stderr, "DUPLICATE: {} is already polled by {}\n", id,
        holder ? fmt::format("process {}", *holder)
               : fmt::format("another process, which holds {}", utf8::printable_path(perch.listener_lock())));
    return exit_refused;
}

} // namespace

int run_poll(const cli::Commands::Poll& request, const Environment& environment, bool handoff_pending) {
    const auto& id = request.id;
    const auto longest_name = longest_perch_name(environment.locations);
    auto fault = agent_id_fault(id, longest_name);
    if (!fault && request.parent) {
        fault = agent_id_fault(*request.parent, longest_name);
    }
    if (fault) {
        print_to(stderr, "vant poll: {}\n", *fault);
        return exit_usage;
    }

    // A pending handoff belongs to whoever can act on it: the run that handed over to us, or the
    // wrapper that started this psyche poll. Neither may get a relay of ours in between.
    if (handoff_pending) {
        if (environment.switches.handoff_child) {
            print_to(stderr, "HANDOFF_BUBBLE:{}\n", id);
            return HANDOFF_DEFER_EXIT_CODE;
        }
        if (environment.switches.under_wrapper && request.psyche) {
            print_to(stderr, "HANDOFF_DEFER:{}\n", id);
            return exit_wrapper_deferral;
        }
    }

    const auto own_id = platform::current_process_id();
    const PerchRecord record{
        .vant_id = id,
        .mode = request.mode,
        .listener = platform::identity_of(own_id),
        .session_id = request.session_id.value_or(environment.session_id.value_or(new_session_id())),
        .state = std::string(state_of(request)),
    };
    if (const auto field = field_not_utf8(record)) {
        print_to(stderr, "vant poll: the {} must be UTF-8 text\n", *field);
        return exit_usage;
    }

    const auto place = request.parent ? nested_perch_of(environment.locations, *request.parent, id)
                                      : perch_of(environment.locations, id);
    const auto perch = place.open(platform::Creation::make_if_missing);
    if (!perch) {
        return failed("cannot make the perch", perch.error().message());
    }

    // One listener per perch, whatever the timing: the perch's lock is held while the listener runs.
    // A perch whose record names another live process is taken too, as far as this build can tell. A
    // handed-over run takes the perch of the run it replaces, which may still hold the lock for it.
    const auto claim = perch->claim_for_listener();
    if (!claim) {
        return failed("cannot claim the perch", claim.error().message());
    }
    if (!environment.switches.handoff_child) {
        if (!*claim) {
            return refuse_duplicate(id, perch->live_process(), *perch);
        }
        const auto holder = perch->listener();
        if (!holder) {
            return failed("cannot read the perch", holder.error());
        }
        if (*holder && **holder != own_id) {
            return refuse_duplicate(id, *holder, *perch);
        }
    }

    if (auto made = request.setup ? perch->reset() : perch->prepare(); !made) {
        return failed("cannot prepare the perch", made.error().message());
    }
    auto watch = platform::InboxWatch::open(perch->inbox());
    if (!watch) {
        return failed(fmt::format("cannot watch the inbox {}", utf8::printable_path(perch->inbox())),
                      watch.error().message());
    }
    if (auto online = perch->go_online(record); !online) {
        return failed("cannot bring the perch online", online.error());
    }
    const Listening listening(*perch, own_id);

    for (;;) {
        auto arrival = watch->next_arrival(pulse_deadline(request.pulse_interval));
        if (!arrival) {
            return failed(fmt::format("stopped listening at {}", utf8::printable_path(perch->inbox())),
                          arrival.error().message());
        }
        // A listener whose caller can no longer hear it has nothing left to do.
        if (!*arrival) {
            print_to(stdout, "PULSE_TRIGGER\n");
            return all_output_written("vant poll", "the pulse") ? exit_success : exit_output_failed;
        }
        print_to(stdout, "{}\n", message_event(id, **arrival));
        if (!all_output_written("vant poll", "the event")) {
            return exit_output_failed;
        }
        if (request.once) {
            return exit_success;
        }
    }
}

} // namespace vant::tool
