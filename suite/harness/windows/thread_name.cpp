#include "harness/thread_name.hpp"

#include "support/windows/wide_text.hpp"

#include <windows.h>

namespace vant::harness {

namespace {

using SetThreadDescriptionCall = HRESULT(WINAPI*)(HANDLE thread, PCWSTR description);

// Thread descriptions came with Windows 10 (1607); a program that imported the call would not start
// on an older system, so it is looked up, once. Nothing when the system has none.
SetThreadDescriptionCall set_thread_description() {
    static const auto call = [] {
        const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        return kernel == nullptr ? nullptr
                                 : reinterpret_cast<SetThreadDescriptionCall>(reinterpret_cast<void (*)()>(
                                       GetProcAddress(kernel, "SetThreadDescription")));
    }();
    return call;
}

} // namespace

// Windows keeps the whole name, in UTF-16.
void name_current_thread(std::string_view name) {
    if (const auto call = set_thread_description()) {
        call(GetCurrentThread(), windows::wide_from_utf8(name).c_str());
    }
}

} // namespace vant::harness
