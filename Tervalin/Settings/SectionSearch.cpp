// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/SectionSearch.h"

#include "Tervalin/Settings/TextMatching.h"

#include "Platform/Foundation/Text/CaseFolding.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <array>

namespace tervalin::settings {

namespace {

// Decides which settings sections the sidebar lists for a search text and which status dot a row
// carries. A table of search words, indexed by the section's numeric value, feeds the filter,
// which trims the query and looks for it in each section's words. The dot is worked out apart from
// the search, from the configuration and the screen recording grant. The table's rows must stand
// in the order of the section values, since nothing in a row names its section.
constexpr std::array<std::string_view, app::settingsSectionTable.size()> keywordTable{
    "dashboard home windows mode status features",
    "pointer mouse trackpad scroll wheel acceleration sensitivity",
    "keyboard shortcuts ctrl command remap exceptions kill switch alt delete activity monitor",
    "alt tab switcher windows previews apps",
    "windows snapping snap layouts maximize tile",
    "taskbar dock pinned apps minimize restore previews windows bottom left vertical bar position monitors displays "
    "main every",
    "launcher start menu apps search power pinned recents",
    "tray clock calendar quick toggles volume brightness osd login startup autostart",
    "screenshot snip capture region editor annotate blur crop arrow highlight hotkey print screen prtsc save folder "
    "clipboard",
    // The section's title on Linux is "File Manager": the words a user
    // reads in the sidebar find it too.
    "finder file manager explorer files hidden extensions f2 enter delete address path clipboard control click multi "
    "select",
    "appearance accent sounds cursor pointer traffic lights theme",
    // The page shows what the X11 session offers the helpers: found by
    // those words and by what the permissions were called.
    "permissions accessibility input window control keyboard watch xinput xtest screen capture recording session "
    "privacy",
    "about version",
};

} // namespace

std::string_view sectionKeywords(SettingsSection section)
{
    // The index is unchecked, so the value must lie below the table's size. A row forgotten at the
    // table's end would still compile and leave empty words, and only a blank query would then
    // list that section.
    return keywordTable[static_cast<std::size_t>(section)];
}

std::vector<SettingsSection> filteredSections(std::string_view query)
{
    const std::string_view trimmed = platform::trimWhiteSpace(query);
    std::vector<SettingsSection> kept;
    for (const SettingsSection section : app::allSettingsSections) {
        // The blank test has to come first, because ICU's indexOf finds no match for an empty
        // needle. The query is matched as one piece, not word by word: "snap layouts" finds the
        // snapping row, "layouts snap" finds nothing.
        if (trimmed.empty() || localizedCaseInsensitiveContains(sectionKeywords(section), trimmed))
            kept.push_back(section);
    }
    return kept;
}

std::optional<vantrel::design::VantrelStatus> sidebarStatus(SettingsSection section, const vantrel::core::VantrelConfig& config,
                                           vantrel::permissions::PermissionGrantStatus screenRecording)
{
    const auto onOrOff = [](bool on) { return on ? vantrel::design::VantrelStatus::active : vantrel::design::VantrelStatus::off; };
    switch (section) {
    case SettingsSection::dashboard:
    case SettingsSection::about:
        return std::nullopt;
    case SettingsSection::screenshots:
        return onOrOff(config.screenshot.enabled);
    case SettingsSection::altTab:
    case SettingsSection::permissions:
        // Both depend on the window agent's pictures of windows alone.
        return screenRecording == vantrel::permissions::PermissionGrantStatus::missing ? vantrel::design::VantrelStatus::needsAttention
                                                                                       : vantrel::design::VantrelStatus::active;
    // Sections not named above follow the Windows mode switch, and so does a section added later
    // until it gets a case of its own.
    default:
        return onOrOff(config.windowsMode);
    }
}

} // namespace tervalin::settings
