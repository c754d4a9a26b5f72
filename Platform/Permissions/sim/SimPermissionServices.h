// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Permissions/PermissionServices.h"

#include <mutex>
#include <vector>

namespace platform {

// Scripted permission grants for tests and the demo desktop. Screen capture
// starts out not granted; a request grants it only when the script says the
// user would accept the prompt. Every permission whose settings were opened
// is recorded. Thread-safe.
class SimPermissionServices final : public PermissionServices {
public:
    bool preflightScreenCaptureAccess() override;
    bool requestScreenCaptureAccess() override;
    void openSettings(PrivacyPermission permission) override;

    void setScreenCaptureGranted(bool granted);
    // What the user answers to the prompts of later requests.
    void setAcceptsRequests(bool accepts);

    int preflightCount() const;
    int requestCount() const;
    std::vector<PrivacyPermission> openedSettings() const;

private:
    mutable std::mutex mutex_;
    bool granted_ = false;
    bool acceptsRequests_ = false;
    int preflights_ = 0;
    int requests_ = 0;
    std::vector<PrivacyPermission> openedSettings_;
};

} // namespace platform
