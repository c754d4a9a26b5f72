// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelPermissions/VantrelPermission.h"

#include <string_view>

namespace tervalin::app {
class VantrelSettingsModel;
}

namespace tervalin::settings {

// What the action of an agent's dashboard tile ("input-agent",
// "window-agent") shows the guide for: the permission its status names,
// looked up afresh when the tile is clicked.
vantrel::permissions::VantrelPermission permissionToCheck(const app::VantrelSettingsModel& model,
                                                          std::string_view agentKey);

} // namespace tervalin::settings
