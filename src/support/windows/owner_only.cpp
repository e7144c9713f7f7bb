/*
 * Builds a security descriptor that admits only the current user: user_sid_text reads the user's
 * SID from the process token as text, and owner_only_descriptor puts it into an SDDL string and
 * converts that. Each step returns the error of the call that failed.
 */
#include "support/windows/owner_only.hpp"

#include "support/windows/handle.hpp"

#include <sddl.h>
#include <string>
#include <vector>

namespace vant::windows {

namespace {

// The user's security id in its text form, S-1-5-21-...
Expected<std::wstring, std::error_code> user_sid_text() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return Unexpected(last_error());
    }
    // Holding the token in a Handle closes it on every return below.
    const Handle held(token);
    DWORD size = 0;
    // This call only asks for the size and fails by design; the second call reports any real
    // error.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    if (!GetTokenInformation(token, TokenUser, user.data(), size, &size)) {
        return Unexpected(last_error());
    }
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid, &text)) {
        return Unexpected(last_error());
    }
    // The text from ConvertSidToStringSidW is released with LocalFree once it has been copied.
    const std::unique_ptr<void, LocalFreeing> freed(text);
    return std::wstring(text);
}

} // namespace

Expected<SecurityDescriptor, std::error_code> owner_only_descriptor() {
    const auto user = user_sid_text();
    if (!user) {
        return Unexpected(user.error());
    }
    // Protected (P): nothing inherited; one entry, all access (FA) for the user.
    const std::wstring text = L"D:P(A;;FA;;;" + *user + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
        return Unexpected(last_error());
    }
    return SecurityDescriptor(descriptor);
}

} // namespace vant::windows
