// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/SettingsSection.h"

#include "VantrelDesign/VantrelStatus.h"
#include "VantrelPermissions/PermissionGrantStatus.h"

#include <optional>
#include <string_view>
#include <vector>

namespace vantrel::core {
struct VantrelConfig;
}

namespace tervalin::settings {

using app::SettingsSection;

// The words a section is found by in the sidebar's search; its title is not
// among them.
std::string_view sectionKeywords(SettingsSection section);

// The sections to list for the search text: all of them for a text that is
// blank once trimmed, else those whose keywords contain the trimmed text,
// case ignored under the user's locale. Always in the sidebar's order; may
// be empty.
std::vector<SettingsSection> filteredSections(std::string_view query);

// The dot a sidebar row carries; none for the dashboard and About.
std::optional<vantrel::design::VantrelStatus> sidebarStatus(SettingsSection section, const vantrel::core::VantrelConfig& config,
                                           vantrel::permissions::PermissionGrantStatus screenRecording);

} // namespace tervalin::settings
