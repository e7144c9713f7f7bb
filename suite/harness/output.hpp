#pragma once

// What a test prints goes through `print`: into the running test's capture while the harness
// captures its output, straight to standard output otherwise.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>

namespace vant::harness {

void write_output(std::string_view text);

template <class... Args>
void print(fmt::format_string<Args...> text, Args&&... args) {
    write_output(fmt::format(text, std::forward<Args>(args)...));
}

template <class... Args>
void println(fmt::format_string<Args...> text, Args&&... args) {
    write_output(fmt::format(text, std::forward<Args>(args)...) + "\n");
}

// Collects what the current thread prints for as long as it lives.
class OutputCapture {
  public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    std::string take() { return std::move(captured_); }

  private:
    std::string captured_;
    std::string* outer_;
};

} // namespace vant::harness
