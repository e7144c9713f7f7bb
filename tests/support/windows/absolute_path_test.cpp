#include "support/absolute_path.hpp"

#include <gtest/gtest.h>

namespace vant {
namespace {

// Only a path that starts at a drive's root, a server's share or a device is read alike from
// everywhere: one that starts at the current drive's root, or names a drive but not its root, is not.
TEST(AbsolutePath, IsADrivePathOrAServerOrDevicePath) {
    const struct {
        const wchar_t* path;
        bool absolute;
    } cases[] = {
        {L"C:\\dir", true},
        {L"C:/dir", true},
        {L"\\\\?\\C:\\dir", true},
        {L"\\\\.\\C:\\dir", true},
        {L"\\\\?\\UNC\\server\\share\\dir", true},
        {L"\\\\server\\share\\dir", true},
        {L"//server/share/dir", true},
        {L"C:dir", false},
        {L"\\dir", false},
        {L"/dir", false},
        {L"dir\\sub", false},
        {L"..\\dir", false},
        {L"\\\\", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_absolute_path(c.path), c.absolute) << std::filesystem::path(c.path).string();
    }
}

} // namespace
} // namespace vant
