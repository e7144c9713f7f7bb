#pragma once

// The process's own console: its arguments, its environment and its standard streams, as UTF-8 text
// on every platform. Windows hands a program its arguments and environment in the ANSI code page
// unless they are asked for in UTF-16, writes its streams in text mode, and shows bytes written to a
// console in the console's code page; each platform crosses here once, for the tool and the suite
// alike.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vant::console {

// This run's arguments, the program first. On Windows `argv` is in the ANSI code page, so the
// arguments are read from the wide command line instead.
std::vector<std::string> program_arguments(std::span<char* const> argv);

// An environment variable's value; nothing when it is not set.
std::optional<std::string> environment_variable(std::string_view name);

// Removes the variable from this process's environment, so that no program started from now on
// inherits it. Only while no other thread reads the environment.
void remove_environment_variable(std::string_view name);

// Standard output and error carry exactly the bytes written: Windows' text mode would put "\r"
// before every "\n".
void write_standard_streams_as_bytes();

// Whether the stream is a terminal (on Windows, a console).
bool is_terminal(std::FILE* stream);

// Makes a terminal show the colour escape sequences written to it from now on, where it must be told
// to: a Windows console reads them only with virtual terminal processing on, and shows them as text
// otherwise. Whether the stream shows them as colour: false for a stream that is no terminal, and for
// a console that cannot be told.
bool enable_color(std::FILE* stream);

// The columns of the terminal that standard output shows, or failing that standard error (help goes
// to the one, errors to the other, and either may be redirected); nothing when neither is a terminal.
std::optional<std::size_t> terminal_columns();

// Writes UTF-8 text to a standard stream. A Windows console gets it as UTF-16, which it shows whatever
// its code page; anything else, a pipe or a file, gets the UTF-8 bytes themselves. Whether the stream
// took all of it, as far as can be told before it is flushed; a failure also sets the stream's error
// flag. A character split between two writes shows as U+FFFD on a console: write whole texts.
bool write(std::FILE* stream, std::string_view text);

// A std::ostream over a standard stream whose text goes through `write`, for code that reports
// through streams. Nothing waits in it: each output reaches the standard stream's own buffer at once.
class StandardStream : public std::ostream {
  public:
    explicit StandardStream(std::FILE* stream);

  private:
    class Buffer : public std::streambuf {
      public:
        explicit Buffer(std::FILE* stream)
            : stream_(stream) {}

      protected:
        std::streamsize xsputn(const char* text, std::streamsize count) override;
        int_type overflow(int_type c) override;
        int sync() override;

      private:
        std::FILE* stream_;
    };

    Buffer buffer_;
};

} // namespace vant::console
