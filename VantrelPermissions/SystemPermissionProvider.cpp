// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelPermissions/SystemPermissionProvider.h"

namespace vantrel::permissions {

// Answers permission questions by passing them to the platform's services, after translating the
// permission into the platform's own enumeration where settings are opened. Only Screen Recording
// is checked or requested here, while settings can be opened for all three permissions.
platform::PrivacyPermission privacyPermission(VantrelPermission permission)
{
    switch (permission) {
    case VantrelPermission::accessibility:
        return platform::PrivacyPermission::accessibility;
    case VantrelPermission::inputMonitoring:
        return platform::PrivacyPermission::inputMonitoring;
    case VantrelPermission::screenRecording:
        // Leaves the switch for the final return, so every path yields a value.
        break;
    }
    return platform::PrivacyPermission::screenRecording;
}

SystemPermissionProvider::SystemPermissionProvider(std::shared_ptr<platform::PermissionServices> services)
    : services_(std::move(services))
{
}

PermissionSnapshot SystemPermissionProvider::currentSnapshot()
{
    // Accessibility and Input Monitoring are constants here, so allInputAgentPermissionsGranted()
    // and allWindowAgentPermissionsGranted() are false for this snapshot even when screen capture
    // is granted.
    return PermissionSnapshot(PermissionGrantStatus::missing, PermissionGrantStatus::missing,
                              services_->preflightScreenCaptureAccess() ? PermissionGrantStatus::granted
                                                                        : PermissionGrantStatus::missing);
}

void SystemPermissionProvider::request(VantrelPermission permission)
{
    // The answer shows up in the next snapshot; the caller refreshes.
    if (permission == VantrelPermission::screenRecording)
        services_->requestScreenCaptureAccess();
}

void SystemPermissionProvider::openSettings(VantrelPermission permission)
{
    services_->openSettings(privacyPermission(permission));
}

} // namespace vantrel::permissions
