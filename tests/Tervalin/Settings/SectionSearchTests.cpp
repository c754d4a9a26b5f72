// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/SectionSearch.h"

#include "VantrelCore/Config/VantrelConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervalin::settings {
namespace {

using app::SettingsSection;
using vantrel::design::VantrelStatus;
using vantrel::permissions::PermissionGrantStatus;

// A query and the sections it must list. Vectors are compared element by element, so the order
// counts as well.
struct SearchRow {
    std::string query;
    std::vector<SettingsSection> listed;
};

class SectionSearchTest : public ::testing::TestWithParam<SearchRow> {};

TEST_P(SectionSearchTest, ListsTheSectionsWhoseKeywordsContainTheTrimmedText)
{
    EXPECT_EQ(filteredSections(GetParam().query), GetParam().listed) << '"' << GetParam().query << '"';
}

// The full list in its own order, which a query of nothing but white space must return unchanged.
const std::vector<SettingsSection> all(app::allSettingsSections.begin(), app::allSettingsSections.end());

// The query is trimmed, compared without regard to case and then looked for as one unbroken piece.
// "alt tab" therefore finds its section while "alt-tab" finds none: a hyphen does not stand for a
// space.
INSTANTIATE_TEST_SUITE_P(
    Table, SectionSearchTest,
    ::testing::Values(
        SearchRow{"", all}, SearchRow{"   ", all}, SearchRow{" \t\n", all},
        SearchRow{"windows",
                  {SettingsSection::dashboard, SettingsSection::altTab, SettingsSection::windows,
                   SettingsSection::taskbarDock}},
        SearchRow{"alt tab", {SettingsSection::altTab}}, SearchRow{"alt-tab", {}},
        SearchRow{"POINTER", {SettingsSection::pointer, SettingsSection::appearance}},
        SearchRow{"clipboard", {SettingsSection::screenshots, SettingsSection::finder}},
        SearchRow{"File Manager", {SettingsSection::finder}}, SearchRow{"finder", {SettingsSection::finder}},
        SearchRow{"monitor", {SettingsSection::keyboard, SettingsSection::taskbarDock}},
        SearchRow{"xtest", {SettingsSection::permissions}},
        SearchRow{"screen capture", {SettingsSection::permissions}},
        SearchRow{"  dock  ", {SettingsSection::taskbarDock}},
        // Starting at login is switched in the Tray section.
        SearchRow{"login", {SettingsSection::tray}}, SearchRow{"autostart", {SettingsSection::tray}},
        // Substrings may start and end inside words and span a space.
        SearchRow{"ut vers", {SettingsSection::about}},
        // Titles are not searched: the keywords say "screenshot".
        SearchRow{"Screenshots", {}}));

// Three inputs decide the status, and each is varied here to show which sections listen to it.
TEST(SectionStatus, FollowsWindowsModeScreenshotsAndTheScreenRecordingGrant)
{
    vantrel::core::VantrelConfig config;
    // Windows mode is off while screenshots are on and the grant is there, so a section that shows
    // active cannot owe it to windows mode.
    config.windowsMode = false;
    config.screenshot.enabled = true;
    for (const SettingsSection section : app::allSettingsSections) {
        const auto status = sidebarStatus(section, config, PermissionGrantStatus::granted);
        switch (section) {
        // These two have no status at all, which is different from being off.
        case SettingsSection::dashboard:
        case SettingsSection::about:
            EXPECT_FALSE(status.has_value()) << app::rawValue(section);
            break;
        case SettingsSection::screenshots:
        case SettingsSection::altTab:
        case SettingsSection::permissions:
            EXPECT_EQ(status, VantrelStatus::active) << app::rawValue(section);
            break;
        // Everything else follows windows mode. A section added to the list lands here and must
        // show off, unless it gets a case of its own.
        default:
            EXPECT_EQ(status, VantrelStatus::off) << app::rawValue(section);
        }
    }
    // Both switches are now reversed. Finder turns active with windows mode, and screenshots turn
    // off although windows mode is on and the grant is present.
    config.windowsMode = true;
    config.screenshot.enabled = false;
    EXPECT_EQ(sidebarStatus(SettingsSection::finder, config, PermissionGrantStatus::granted), VantrelStatus::active);
    EXPECT_EQ(sidebarStatus(SettingsSection::screenshots, config, PermissionGrantStatus::granted), VantrelStatus::off);
    // A missing grant asks for attention in either mode, so windows mode being off does not hide
    // it.
    for (const bool windowsMode : {true, false}) {
        config.windowsMode = windowsMode;
        EXPECT_EQ(sidebarStatus(SettingsSection::altTab, config, PermissionGrantStatus::missing),
                  VantrelStatus::needsAttention);
        EXPECT_EQ(sidebarStatus(SettingsSection::permissions, config, PermissionGrantStatus::missing),
                  VantrelStatus::needsAttention);
    }
}

} // namespace
} // namespace tervalin::settings
