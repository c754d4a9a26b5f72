// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Permissions/sim/SimPermissionServices.h"

namespace platform {

// Answers permission questions from two flags that a test sets, and counts the questions. One
// mutex guards the flags, the counters and the list of opened settings, so a test may read them
// while other threads call in. A request and setScreenCaptureGranted both write the grant that the
// preflight reads back.
bool SimPermissionServices::preflightScreenCaptureAccess()
{
    std::lock_guard lock(mutex_);
    ++preflights_;
    return granted_;
}

bool SimPermissionServices::requestScreenCaptureAccess()
{
    std::lock_guard lock(mutex_);
    ++requests_;
    // A declined request leaves an earlier grant standing; only setScreenCaptureGranted(false)
    // takes it back.
    if (acceptsRequests_)
        granted_ = true;
    return granted_;
}

void SimPermissionServices::openSettings(PrivacyPermission permission)
{
    std::lock_guard lock(mutex_);
    openedSettings_.push_back(permission);
}

void SimPermissionServices::setScreenCaptureGranted(bool granted)
{
    std::lock_guard lock(mutex_);
    granted_ = granted;
}

void SimPermissionServices::setAcceptsRequests(bool accepts)
{
    std::lock_guard lock(mutex_);
    acceptsRequests_ = accepts;
}

int SimPermissionServices::preflightCount() const
{
    std::lock_guard lock(mutex_);
    return preflights_;
}

int SimPermissionServices::requestCount() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<PrivacyPermission> SimPermissionServices::openedSettings() const
{
    std::lock_guard lock(mutex_);
    // The copy is made while the lock is held, so later openSettings calls do not change it.
    return openedSettings_;
}

} // namespace platform
