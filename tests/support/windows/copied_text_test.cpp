#include "support/windows/copied_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace vant::windows {
namespace {

constexpr DWORD longest = 32768;

// A call that copies `text` as GetModuleFileNameW does: as much as fits with its terminating zero,
// and the buffer's size for a result when it had to cut.
auto copying(const std::wstring& text) {
    return [text](wchar_t* buffer, DWORD size) -> DWORD {
        const std::size_t kept = std::min<std::size_t>(text.size(), size - 1);
        std::copy_n(text.begin(), kept, buffer);
        buffer[kept] = L'\0';
        return kept < text.size() ? size : static_cast<DWORD>(kept);
    };
}

// A module may lie at any path the system allows, up to 32,767 characters.
TEST(WholeCopiedText, GrowsUntilTheTextFitsUpToTheLongest) {
    for (const std::size_t size : {std::size_t{1}, std::size_t{259}, std::size_t{260}, std::size_t{16640},
                                   std::size_t{20000}, std::size_t{longest - 1}}) {
        const std::wstring text(size, L'p');
        EXPECT_EQ(whole_copied_text(copying(text), longest), text) << size;
    }
}

TEST(WholeCopiedText, IsNothingWhenTheCallFailsOrTheTextIsLongerThanAllowed) {
    EXPECT_EQ(whole_copied_text(copying(std::wstring(longest, L'p')), longest), std::nullopt);
    EXPECT_EQ(whole_copied_text([](wchar_t*, DWORD) -> DWORD { return 0; }, longest), std::nullopt);
}

} // namespace
} // namespace vant::windows
