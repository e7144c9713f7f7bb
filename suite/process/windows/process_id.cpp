/*
 * Identifies a process by its id paired with its creation time, read from the kernel's process
 * times, so a reused id can be told from the process that held it before. A process that refuses
 * to be opened counts as running, with creation time 0.
 */
#include "process/process_id.hpp"

#include "support/windows/handle.hpp"

#include <windows.h>

namespace vant::process {

namespace {

std::uint64_t creation_time(HANDLE process) {
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        // 0 is the unknown creation time, the same value used for a process that denies access.
        return 0;
    }
    // FILETIME splits one 64-bit count into two 32-bit halves; shifting the high half left by 32
    // and or-ing in the low half rebuilds it.
    return (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

} // namespace

std::uint32_t current_process_id() {
    return GetCurrentProcessId();
}

std::optional<ProcessIdentity> running_process(std::uint32_t id) {
    const vant::windows::Handle process(
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process.is_open()) {
        if (GetLastError() == ERROR_ACCESS_DENIED) {
            return ProcessIdentity{id, 0};
        }
        return std::nullopt;
    }
    // A process that has ended lives on as an object while someone holds a handle to it.
    if (WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT) {
        return std::nullopt;
    }
    return ProcessIdentity{id, creation_time(process.get())};
}

ProcessIdentity current_process_identity() {
    return {GetCurrentProcessId(), creation_time(GetCurrentProcess())};
}

} // namespace vant::process
