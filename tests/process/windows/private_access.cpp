#include "process/private_access.hpp"

#include "support/windows/handle.hpp"

#include <windows.h>
#include <aclapi.h>
#include <vector>

namespace vant::process::testing {

namespace {

std::vector<unsigned char> own_user() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    const windows::Handle held(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    GetTokenInformation(token, TokenUser, user.data(), size, &size);
    return user;
}

} // namespace

// Wine keeps no access lists of its own: it shows one made from the Unix mode, with the system
// account beside the owner, and grants everyone reading unless the mode is 0700. So the list may hold
// the system account, but no one else beside us.
bool is_private_to_us(const std::filesystem::path& directory) {
    PACL access = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(directory.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &access, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    const auto user = own_user();
    const PSID user_id = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    unsigned char system[SECURITY_MAX_SID_SIZE];
    DWORD system_size = sizeof system;
    CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &system_size);
    bool granted_to_us = false;
    bool granted_to_others = access == nullptr; // no list at all lets everyone in
    for (DWORD i = 0; access != nullptr && i < access->AceCount; ++i) {
        void* entry = nullptr;
        GetAce(access, i, &entry);
        if (static_cast<ACE_HEADER*>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            continue;
        }
        const PSID grantee = &static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart;
        granted_to_us = granted_to_us || EqualSid(grantee, user_id);
        granted_to_others = granted_to_others || (!EqualSid(grantee, user_id) && !EqualSid(grantee, system));
    }
    LocalFree(descriptor);
    return granted_to_us && !granted_to_others;
}

} // namespace vant::process::testing
