// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace tervalin::app {
class VantrelSettingsModel;
}

namespace tervalin::settings {

// The action of an agent's dashboard tile ("input-agent", "window-agent"):
// opens the settings page of the permission its status names.
void openSettingsForMissingPermission(app::VantrelSettingsModel& model, std::string_view agentKey);

} // namespace tervalin::settings
