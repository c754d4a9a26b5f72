// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelPermissions/PermissionSnapshot.h"
#include "VantrelPermissions/VantrelPermission.h"

namespace vantrel::permissions {

// Where the permission monitor learns the state of the permissions and
// sends the user's requests.
class PermissionProviding {
public:
    virtual ~PermissionProviding() = default;

    virtual PermissionSnapshot currentSnapshot() = 0;
    virtual void request(VantrelPermission permission) = 0;
    virtual void openSettings(VantrelPermission permission) = 0;
};

} // namespace vantrel::permissions
