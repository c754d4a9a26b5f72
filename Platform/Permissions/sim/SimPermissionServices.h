// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Permissions/PermissionServices.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform {

// Scripted permission grants for tests and the demo desktop. Screen capture
// starts out not granted; a request grants it only when the script says the
// user would accept the prompt. Every opened URL is recorded. Thread-safe.
class SimPermissionServices final : public PermissionServices {
public:
    bool preflightScreenCaptureAccess() override;
    bool requestScreenCaptureAccess() override;
    void openSettingsURL(const std::string& url) override;

    void setScreenCaptureGranted(bool granted);
    // What the user answers to the prompts of later requests.
    void setAcceptsRequests(bool accepts);

    int preflightCount() const;
    int requestCount() const;
    std::vector<std::string> openedURLs() const;

private:
    mutable std::mutex mutex_;
    bool granted_ = false;
    bool acceptsRequests_ = false;
    int preflights_ = 0;
    int requests_ = 0;
    std::vector<std::string> openedURLs_;
};

} // namespace platform
