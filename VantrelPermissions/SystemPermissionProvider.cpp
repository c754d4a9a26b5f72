// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelPermissions/SystemPermissionProvider.h"

#include <string>

namespace vantrel::permissions {

std::string_view settingsPaneURL(VantrelPermission permission)
{
    switch (permission) {
    case VantrelPermission::accessibility:
        return "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
    case VantrelPermission::inputMonitoring:
        return "x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent";
    case VantrelPermission::screenRecording:
        return "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";
    }
    return {};
}

SystemPermissionProvider::SystemPermissionProvider(std::shared_ptr<platform::PermissionServices> services)
    : services_(std::move(services))
{
}

PermissionSnapshot SystemPermissionProvider::currentSnapshot()
{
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
    services_->openSettingsURL(std::string(settingsPaneURL(permission)));
}

} // namespace vantrel::permissions
