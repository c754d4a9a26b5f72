// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/Settings/AboutTexts.h"
#include "Tervalin/Settings/AgentTileActions.h"
#include "Tervalin/Settings/ConfigBinding.h"
#include "Tervalin/Settings/PermissionGuideKind.h"
#include "Tervalin/Settings/SettingsAccent.h"

#include <gtest/gtest.h>

#include "VantrelCore/Config/ConfigCoding.h"

#include <chrono>

namespace tervalin::settings {
namespace {

using vantrel::core::VantrelConfig;

TEST(AboutTexts, VersionTextsNameTheVersionAndItsBuild)
{
    // Version and build differ here, so a text that swapped them or used one twice would fail.
    const vantrel::core::BuildVersion version{"2.1", "317", true};
    EXPECT_EQ(appVersionRowText(version), "Version 2.1 (317)");
    EXPECT_EQ(appVersionDisplayText(version), "Tervalin 2.1 (317)");
}

// The programs carry the project's version, compiled in.
TEST(AboutTexts, TheProgramsVersionIsTheProjects)
{
    // The same macro serves as short version and as build, so a program of version 1.2 would show
    // "Version 1.2 (1.2)".
    EXPECT_EQ(vantrel::core::BuildVersion::current().shortVersion, TERVALIN_VERSION);
    EXPECT_EQ(vantrel::core::BuildVersion::current().build, TERVALIN_VERSION);
}

TEST(AboutTexts, TheAcceptanceDateInTheMediumStyle)
{
    // 2026-12-10 12:00 UTC.
    const platform::WallTime noon = platform::WallTime{} + std::chrono::seconds(1796904000);
    // Locale and time zone are passed in, so the result does not hang on the settings of the
    // machine that runs the test.
    EXPECT_EQ(mediumDateText(noon, "en_US.UTF-8", "UTC"), "Dec 10, 2026");
    EXPECT_EQ(mediumDateText(noon, "", "UTC"), "Dec 10, 2026");
    // The locale decides order and form: English names the month and puts it first, German writes
    // day, month and year in digits.
    EXPECT_EQ(mediumDateText(noon, "de_DE.UTF-8", "UTC"), "10.12.2026");
    EXPECT_EQ(savedExportText("TervalinDiagnostics-20261210-120000.json"),
              "Saved TervalinDiagnostics-20261210-120000.json");
}

TEST(PermissionGuideKinds, RawValuesAndTheirPermissions)
{
    using vantrel::permissions::VantrelPermission;
    EXPECT_EQ(permissionGuideKind("accessibility"), PermissionGuideKind::accessibility);
    EXPECT_EQ(permissionGuideKind("screenRecording"), PermissionGuideKind::screenRecording);
    // Raw values are matched by exact case, and an unknown one gives no kind rather than a
    // default.
    EXPECT_FALSE(permissionGuideKind("Accessibility").has_value());
    EXPECT_FALSE(permissionGuideKind("inputMonitoring").has_value()) << "its guide is that of input and window control";
    EXPECT_EQ(rawValue(PermissionGuideKind::screenRecording), "screenRecording");
    EXPECT_EQ(permission(PermissionGuideKind::accessibility), VantrelPermission::accessibility);
    EXPECT_EQ(permission(PermissionGuideKind::screenRecording), VantrelPermission::screenRecording);
    EXPECT_EQ(guideKind(VantrelPermission::accessibility), PermissionGuideKind::accessibility);
    // Two permissions share one guide, so the way back is not exact: inputMonitoring leads to the
    // accessibility guide, and permission() of that guide is accessibility.
    EXPECT_EQ(guideKind(VantrelPermission::inputMonitoring), PermissionGuideKind::accessibility);
    EXPECT_EQ(guideKind(VantrelPermission::screenRecording), PermissionGuideKind::screenRecording);
    const PermissionGuideSheetState sheet(PermissionGuideKind::accessibility);
    // Both flags start false; one expectation covers them, as either being true would fail it.
    EXPECT_FALSE(sheet.didRequest || sheet.showManualSteps);
    EXPECT_EQ(sheet.kind, PermissionGuideKind::accessibility);
}

TEST(SettingsAccent, EachAccentHasItsTint)
{
    using vantrel::core::VantrelAccent;
    EXPECT_EQ(accentTint(VantrelAccent::vantrelBlue), AccentTint::brandAccent);
    EXPECT_EQ(accentTint(VantrelAccent::graphite), AccentTint::systemGray);
    // Green and amber have no tints of their own name: they take the ones for success and warning.
    EXPECT_EQ(accentTint(VantrelAccent::green), AccentTint::success);
    EXPECT_EQ(accentTint(VantrelAccent::amber), AccentTint::warning);
}

// Each test gets a new world and a model made from it, so files, write counts and virtual time do
// not carry over. The world is declared first because the model is built from it, and so it is
// also destroyed last.
class ConfigBindingTest : public ::testing::Test {
protected:
    app::testing::AppWorld world;
    std::unique_ptr<app::VantrelSettingsModel> model = world.makeModel();

    // Decodes the configuration file as it stands in the world, so a test sees what was written
    // and not what the model holds in memory.
    VantrelConfig saved() const
    {
        return vantrel::core::decodeConfig(world.read(world.configURL));
    }
};

TEST_F(ConfigBindingTest, ADraggedSliderIsSavedOnceWithItsLastValue)
{
    // The return type must be spelled out: without it the lambda would return a copy of the
    // number, and set could not reach the field.
    auto gap = bindConfig(*model, [](VantrelConfig& config) -> std::int64_t& { return config.snapping.gap; });
    // Writes made while the model was set up are counted here and left out of the comparisons
    // below.
    const int writesBefore = world.files->writes;
    for (int value = 1; value <= 10; ++value) {
        gap.set(value);
        EXPECT_EQ(gap.get(), value) << "published at once";
        // Each new value comes 0.1 s after the last, before the pending save is due, and puts it
        // off again.
        world.scheduler.advance(platform::seconds(0.1));
    }
    EXPECT_EQ(world.files->writes, writesBefore) << "nothing while the drag goes on";
    // This makes 0.3 s since the last change, by which time the save must have run.
    world.scheduler.advance(platform::seconds(0.2));
    // One save may write more than one file, so the burst's count is kept for comparison and not
    // taken to be one.
    const int burstWrites = world.files->writes - writesBefore;
    EXPECT_EQ(saved().snapping.gap, 10);
    // One lone change writes as much as the whole burst did.
    gap.set(3);
    world.scheduler.advance(platform::seconds(0.3));
    // If a save took 2 writes, the burst would add 2 and this change 2 more: 4 - 2 leaves 2, equal
    // to the burst.
    EXPECT_EQ(world.files->writes - writesBefore - burstWrites, burstWrites);
    EXPECT_EQ(saved().snapping.gap, 3);
}

TEST_F(ConfigBindingTest, AClampedValueShowsClampedAtOnceAndAChangeClearsTheLastError)
{
    auto gap = bindConfig(*model, [](VantrelConfig& config) -> std::int64_t& { return config.snapping.gap; });
    // An error is planted first, so that its clearing by the next change can be seen.
    model->lastError.set("Something failed");
    gap.set(100000);
    // No virtual time has passed since the set, so the limit of 32 is applied before any delayed
    // save.
    EXPECT_EQ(gap.get(), 32) << "normalised before it is published";
    EXPECT_FALSE(model->lastError.get().has_value());
}

TEST_F(ConfigBindingTest, AnAgentTilesActionChecksThePermissionItsStatusNames)
{
    using vantrel::permissions::VantrelPermission;
    vantrel::ipc::VantrelAgentHealth window;
    window.agentID = "window-agent";
    window.protocolVersion = 5;
    window.screenRecordingPermission = false;
    model->agentHealth.set({{"window-agent", window}});
    // The record is looked up by agent ID and its missing permission is returned; an agent without
    // a record falls back to accessibility.
    EXPECT_EQ(permissionToCheck(*model, "window-agent"), VantrelPermission::screenRecording);
    EXPECT_EQ(permissionToCheck(*model, "input-agent"), VantrelPermission::accessibility) << "no record yet";
    EXPECT_TRUE(world.permissions->opened.empty()) << "no settings open on X11";
}

} // namespace
} // namespace tervalin::settings
