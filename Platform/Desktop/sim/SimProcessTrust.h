// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/ProcessTrust.h"

#include <atomic>

namespace platform {

// Grants set by a script instead of the user. Like the real system, a prompt
// or request is shown only while its grant is missing, and showing one
// grants nothing by itself; the counts say how many were shown.
class SimProcessTrust final : public ProcessTrust {
public:
    explicit SimProcessTrust(bool accessibilityTrusted = false, bool listenEventAccess = false);

    bool isAccessibilityTrusted() const override;
    bool promptForAccessibilityTrust() override;
    bool preflightListenEventAccess() const override;
    bool requestListenEventAccess() override;

    // What the user does in the system's settings.
    void setAccessibilityTrusted(bool trusted);
    void setListenEventAccess(bool granted);

    int accessibilityPromptCount() const;
    int listenEventRequestCount() const;

private:
    std::atomic<bool> accessibilityTrusted_;
    std::atomic<bool> listenEventAccess_;
    std::atomic<int> accessibilityPrompts_{0};
    std::atomic<int> listenEventRequests_{0};
};

} // namespace platform
