#pragma once

// What a run asks of its platform; the run itself (run.cpp) is one flow for every platform. A child
// starts with its three standard streams connected to pipes of ours, each of its two outputs is read
// on a thread of the run by a reader that the run can stop, and the child can be ended together with
// everything it started.

#include "process/command.hpp"
#include "process/run.hpp"
#include "support/expected.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

namespace vant::process {

class Child {
    struct State; // each platform's own

  public:
    enum class Stream { output, error };

    // How the child ended: its exit code, or -1 when its status carries none, and what ended it when
    // that was a crash rather than itself or the runner.
    struct End {
        int exit_code = -1;
        std::optional<Crash> crash;
    };

    // One of the child's outputs. It shares what it reads from with the child, so that it may outlive
    // the `Child` on its thread.
    class Reader {
      public:
        // Reads the stream to its end and hands each piece to `take`, until `take` returns false.
        // Once the readers are stopped, it reads only what the pipe holds then: something the child
        // started may hold the pipe open past the end of the run. False when reading failed.
        bool read(const std::function<bool(std::string_view)>& take) const;

        // Ends the child with everything it started and stops the readers, from the reader's thread:
        // what the stream held decided the run.
        void end_run() const;

      private:
        friend class Child;
        Reader(std::shared_ptr<State> state, Stream stream)
            : state_(std::move(state))
            , stream_(stream) {}

        std::shared_ptr<State> state_;
        Stream stream_;
    };

    // Starts the child, standard input an empty pipe whose end stays open until `close_input`, and
    // enters it into the live register (live_register.hpp): an interrupt ends it with everything it
    // started and stops its readers. Refused once the run is interrupted.
    static Expected<Child, std::error_code> start(const Command& command);

    Child(Child&& other) noexcept = default;
    Child& operator=(Child&&) = delete;
    // A child dropped before it was reaped is ended, with everything it started, and reaped; its
    // readers are stopped.
    ~Child();

    Reader reader(Stream stream) const { return {state_, stream}; }

    // The child reads the end of its input.
    void close_input();

    // Waits until the child ends or the deadline passes, and tells whether it ended. The child stays
    // unreaped, so that it can still be ended with what it started.
    Expected<bool, std::error_code> wait_until(std::chrono::steady_clock::time_point deadline) const;

    // Ends the child and everything it started, from any thread. After the reap it still ends what the
    // child left behind holding its output.
    void end_all() const;

    // Tells the readers to finish with what the pipes hold now.
    void stop_readers() const;

    // Waits until the child ends and releases it.
    Expected<End, std::error_code> reap();

  private:
    explicit Child(std::shared_ptr<State> state)
        : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

} // namespace vant::process
