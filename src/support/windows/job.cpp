/*
 * Creates an unnamed job with default security and sets kill-on-close plus the caller's limit
 * flags; on a failure the Handle closes the job and the Win32 error is returned.
 */
#include "support/windows/job.hpp"

namespace vant::windows {

Expected<Handle, std::error_code> new_kill_on_close_job(DWORD limits) {
    Handle job(CreateJobObjectW(nullptr, nullptr));
    if (!job.is_open()) {
        return Unexpected(last_error());
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION information{};
    information.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | limits;
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &information,
                                 sizeof information)) {
        return Unexpected(last_error());
    }
    return job;
}

} // namespace vant::windows
