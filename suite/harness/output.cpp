#include "harness/output.hpp"

#include "support/console.hpp"

#include <cstdio>

namespace vant::harness {

namespace {

// Each test thread prints into its own capture; threads without one print directly.
thread_local std::string* capture_sink = nullptr;

} // namespace

void write_output(std::string_view text) {
    if (capture_sink != nullptr) {
        capture_sink->append(text);
        return;
    }
    console::write(stdout, text);
}

OutputCapture::OutputCapture()
    : outer_(capture_sink) {
    capture_sink = &captured_;
}

OutputCapture::~OutputCapture() {
    capture_sink = outer_;
}

} // namespace vant::harness
