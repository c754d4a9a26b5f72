// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelPermissions/PermissionProviding.h"

#include "Platform/Permissions/PermissionServices.h"

#include <memory>

namespace vantrel::permissions {

// The system's name for the permission whose settings are opened.
platform::PrivacyPermission privacyPermission(VantrelPermission permission);

// The application's own view of the permissions. It checks and requests only
// Screen Recording, the one permission the application itself holds;
// Accessibility and Input Monitoring belong to the agents, whose state comes
// from their health records, so this provider always reports them missing
// and leaves their requests to the agents. Keeps no state: every call asks
// the system afresh.
class SystemPermissionProvider final : public PermissionProviding {
public:
    explicit SystemPermissionProvider(std::shared_ptr<platform::PermissionServices> services);

    PermissionSnapshot currentSnapshot() override;
    void request(VantrelPermission permission) override;
    void openSettings(VantrelPermission permission) override;

private:
    const std::shared_ptr<platform::PermissionServices> services_;
};

} // namespace vantrel::permissions
