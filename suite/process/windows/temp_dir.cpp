#include "process/private_directory.hpp"
#include "support/windows/handle.hpp"

#include <fmt/format.h>

#include <windows.h>
#include <random>
#include <sddl.h>
#include <string>
#include <vector>

namespace vant::process {

namespace {

using vant::windows::Handle;
using vant::windows::last_error;

// The current user's security id in its text form ("S-1-5-21-...").
Expected<std::wstring, std::error_code> own_user_id() {
    HANDLE token_handle = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token_handle)) {
        return Unexpected(last_error());
    }
    const Handle token(token_handle);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    LPWSTR text = nullptr;
    if (!GetTokenInformation(token.get(), TokenUser, user.data(), size, &size) ||
        !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text)) {
        return Unexpected(last_error());
    }
    std::wstring id(text);
    LocalFree(text);
    return id;
}

// Full access for the user alone, passed on to everything made inside, and nothing inherited from
// the temporary directory above: the Windows form of a directory with mode 0700.
class PrivateAccess {
  public:
    PrivateAccess(const PrivateAccess&) = delete;
    PrivateAccess& operator=(const PrivateAccess&) = delete;
    PrivateAccess() = default;
    ~PrivateAccess() { LocalFree(descriptor_); }

    Expected<Done, std::error_code> grant_to(const std::wstring& user) {
        const std::wstring rule = L"D:P(A;OICI;FA;;;" + user + L")";
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(rule.c_str(), SDDL_REVISION_1, &descriptor_,
                                                                  nullptr)) {
            return Unexpected(last_error());
        }
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = descriptor_;
        return Done{};
    }

    SECURITY_ATTRIBUTES* attributes() { return &attributes_; }

  private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
};

Expected<Done, std::error_code> grant_to_us(PrivateAccess& access) {
    const auto user = own_user_id();
    if (!user) {
        return Unexpected(user.error());
    }
    return access.grant_to(*user);
}

} // namespace

// CreateDirectoryW fails on a name that exists, so a random name is taken or tried again: no other
// process can slip its own directory in under our name.
Expected<std::filesystem::path, std::error_code> make_private_directory(const std::filesystem::path& parent,
                                                                        std::string_view prefix) {
    PrivateAccess access;
    if (auto granted = grant_to_us(access); !granted) {
        return Unexpected(granted.error());
    }
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto path = parent / fmt::format("{}{:08x}{:08x}", prefix, entropy(), entropy());
        if (CreateDirectoryW(path.c_str(), access.attributes())) {
            return path;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            return Unexpected(last_error());
        }
    }
    return Unexpected(std::make_error_code(std::errc::file_exists));
}

Expected<std::filesystem::path, std::error_code>
make_private_directory_at(const std::filesystem::path& path) {
    PrivateAccess access;
    if (auto granted = grant_to_us(access); !granted) {
        return Unexpected(granted.error());
    }
    if (!CreateDirectoryW(path.c_str(), access.attributes())) {
        return Unexpected(last_error());
    }
    return path;
}

} // namespace vant::process
