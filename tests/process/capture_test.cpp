#include "process/capture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vant::process {
namespace {

TEST(Capture, KeepsEveryByteUpToTheLimit) {
    Capture capture;
    capture.append("start ");
    capture.append(std::string(capture_limit - 10, 'x'));
    capture.append("end.");
    EXPECT_TRUE(capture.whole());
    EXPECT_EQ(capture.size(), capture_limit);
    const std::string kept = std::move(capture).take();
    EXPECT_EQ(kept.size(), capture_limit);
    EXPECT_TRUE(kept.starts_with("start xxx"));
    EXPECT_TRUE(kept.ends_with("xxxend."));
}

// Past the limit the stream can no longer be judged whole; its size still counts every byte.
TEST(Capture, PastTheLimitCountsWhatItNoLongerKeeps) {
    Capture capture;
    capture.append(std::string(capture_limit - 1, 'x'));
    capture.append("ab");
    capture.append("cdef");
    EXPECT_FALSE(capture.whole());
    EXPECT_EQ(capture.size(), capture_limit + 5);
    const std::string kept = std::move(capture).take();
    EXPECT_EQ(kept.size(), capture_limit);
    EXPECT_TRUE(kept.ends_with("xa"));
}

} // namespace
} // namespace vant::process
