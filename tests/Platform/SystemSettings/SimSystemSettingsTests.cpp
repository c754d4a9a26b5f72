// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/SystemSettings/sim/SimSystemSettings.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Pins down how the simulated settings stand in for a desktop: each read, change and restart is
// logged as text in call order, and changes show in later reads and in values(). Failures are set
// up beforehand by marking a setting as missing or locked, and must leave the stored values alone.
TEST(SimSystemSettingsTest, RecordsReadsAndChangesInOrderAndKeepsTheValues)
{
    SimSystemSettings settings;
    EXPECT_FALSE(settings.dockAutohides().value());
    EXPECT_TRUE(settings.setDockAutohides(true).ok());
    // An unset delay is a successful read that holds nullopt, so it differs from a failed one.
    EXPECT_EQ(settings.dockRevealDelay().value(), std::nullopt);
    EXPECT_TRUE(settings.setDockRevealDelay(1000).ok());
    EXPECT_TRUE(settings.restartDock().ok());
    EXPECT_EQ(settings.dockRevealDelay().value(), std::optional<double>(1000));
    EXPECT_TRUE(settings.removeDockRevealDelay().ok());

    // The whole list is compared, so an extra, missing or reordered call fails, reads included.
    EXPECT_EQ(settings.calls(), (std::vector<std::string>{"read dockAutohides", "set dockAutohides true",
                                                          "read dockRevealDelay", "set dockRevealDelay 1000",
                                                          "restart dock", "read dockRevealDelay",
                                                          "remove dockRevealDelay"}));
    EXPECT_TRUE(settings.values().dockAutohides);
    EXPECT_EQ(settings.values().dockRevealDelay, std::nullopt);
}

TEST(SimSystemSettingsTest, AMissingSettingAndALockedOneFailWithTheirSentences)
{
    SimSystemSettings settings;
    settings.setAvailable(SystemSetting::dockAutohides, false);
    settings.setLocked(SystemSetting::darkAppearance, true);

    const auto dock = settings.setDockAutohides(true);
    ASSERT_FALSE(dock.ok());
    EXPECT_EQ(dock.error(), (SystemSettingError{SystemSettingError::Kind::notAvailable,
                                                "Hiding the dock is not available on this desktop."}));
    // A missing setting fails for reading and restarting as well as for changing.
    EXPECT_FALSE(settings.dockAutohides().ok());
    EXPECT_FALSE(settings.restartDock().ok());

    const auto dark = settings.setDarkAppearance(true);
    ASSERT_FALSE(dark.ok());
    EXPECT_EQ(dark.error().kind, SystemSettingError::Kind::refused);
    EXPECT_EQ(dark.error().message, "Dark appearance cannot be changed: the desktop's setting is locked.");
    // A lock stops only the change: the read still succeeds and gives the old value.
    EXPECT_FALSE(settings.darkAppearance().value());
    // Equal to freshly made values, so neither failed change was stored.
    EXPECT_EQ(settings.values(), SimSystemSettings::Values{});
}

} // namespace
} // namespace platform
