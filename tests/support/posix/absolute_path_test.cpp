#include "support/absolute_path.hpp"

#include <gtest/gtest.h>

namespace vant {
namespace {

// A backslash is an ordinary character here: what Windows reads as a server's share is a relative
// name.
TEST(AbsolutePath, StartsAtTheRoot) {
    const struct {
        const char* path;
        bool absolute;
    } cases[] = {
        {"/dir", true},
        {"//dir", true},
        {"dir/sub", false},
        {"../dir", false},
        {"\\\\server\\share", false},
        {"C:\\dir", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_absolute_path(c.path), c.absolute) << c.path;
    }
}

} // namespace
} // namespace vant
