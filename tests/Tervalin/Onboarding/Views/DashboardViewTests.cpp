// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/Onboarding/Views/DashboardParts.h"
#include "Tervalin/Onboarding/Views/DashboardView.h"

#include "Tervalin/InputSettings/Views/PermissionGuideSheet.h"

#include "Platform/Desktop/sim/SimDesktopSessionCheck.h"
#include "tests/Support/ShownText.h"
#include "VantrelDesign/StatusDot.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tervalin::onboarding {
namespace {

using app::SettingsSection;
using app::testing::AppWorld;
using vantrel::core::VantrelConfig;
using vantrel::design::VantrelStatus;
using vantrel::permissions::PermissionGrantStatus;

// Drives a real DashboardView against a simulated application: the world supplies fake agents,
// permissions and a scheduler that moves when told to, and session plays the desktop check. A test
// changes the model or the fakes, or clicks a widget, then settles so that scheduled work and Qt
// events reach the view, and reads the tiles and cards back. The view and the test work on the
// same model and fakes, so the fixture holds them and each test creates its dashboard as a local
// that goes first.
class DashboardTest : public ::testing::Test {
protected:
    DashboardTest() : model(world.makeModel()) {}

    DashboardEnvironment environment()
    {
        // The dashboard gets the same session object the test holds, so a fact changed in the test
        // is seen at the next look.
        return {{*model, world.scheduler}, session, [] { return std::string("Tervalin 2.1 (317)"); }};
    }
    void settle()
    {
        // Scheduler first, Qt second: work that comes due may post events or ask for repaints,
        // which processEvents then delivers.
        world.scheduler.advance(platform::seconds(0.01));
        QApplication::processEvents();
    }
    void change(const std::function<void(VantrelConfig&)>& edit)
    {
        // Edits a copy and writes it back whole, so the model sees one update however many fields
        // the edit touches.
        VantrelConfig config = model->config.get();
        edit(config);
        model->updateConfig(config);
        settle();
    }
    // Screen Recording as the application's own permission says it.
    void setScreenRecording(bool granted)
    {
        // The fake's answer is set before refresh, because refresh is what makes the model take it
        // up; the other order would leave the old grant in place.
        world.permissions->snapshot.screenRecording =
            granted ? PermissionGrantStatus::granted : PermissionGrantStatus::missing;
        model->permissions().refresh();
        settle();
    }

    // Declared before model, because the constructor calls world.makeModel() and needs a built
    // world. Members are destroyed in reverse, so the model also goes before the world it came
    // from.
    AppWorld world;
    const std::shared_ptr<platform::SimDesktopSessionCheck> session =
        std::make_shared<platform::SimDesktopSessionCheck>();
    std::unique_ptr<app::VantrelSettingsModel> model;
};

TEST_F(DashboardTest, HeroAndCardsFollowWindowsModeTheGrantAndTheTaskbar)
{
    DashboardView dashboard(environment());
    EXPECT_EQ(dashboard.versionText(), "Tervalin 2.1 (317)");
    // One dashboard lives through all the rows, so each row is also a change from the one before.
    // In the last row Windows mode is off while Alt-Tab still needs attention and the taskbar card
    // stays active, as neither depends on the mode.
    const struct {
        bool windowsMode;
        bool screenRecording;
        bool taskbar;
        const char* summary;
        VantrelStatus altTab;
        VantrelStatus taskbarCard;
    } rows[] = {
        {true, false, true, "Five features active. Alt-Tab's window previews need screen capture, which is not available yet.",
         VantrelStatus::needsAttention, VantrelStatus::active},
        {true, false, false, "Four features active. Alt-Tab's window previews need screen capture, which is not available yet.",
         VantrelStatus::needsAttention, VantrelStatus::off},
        {true, true, true, "Core features are active. Use the cards below to fine-tune each Windows habit.",
         VantrelStatus::active, VantrelStatus::active},
        {false, false, true, "Use the sidebar switch to restore your Windows-style defaults.",
         VantrelStatus::needsAttention, VantrelStatus::active},
    };
    for (const auto& row : rows) {
        change([&](VantrelConfig& config) {
            config.windowsMode = row.windowsMode;
            config.taskbar.enabled = row.taskbar;
        });
        setScreenRecording(row.screenRecording);
        EXPECT_EQ(dashboard.heroSummary(), row.summary);
        EXPECT_EQ(dashboard.heroDot().status(), row.windowsMode ? VantrelStatus::active : VantrelStatus::off);
        // Cards are found by position: 0 is the pointer, 2 is Alt-Tab and 4 is the taskbar.
        EXPECT_EQ(dashboard.cards()[2]->card().status, row.altTab);
        EXPECT_EQ(dashboard.cards()[2]->actionTitle(), row.screenRecording ? "Configure" : "Check screen capture");
        EXPECT_EQ(dashboard.cards()[4]->pill().title(), row.taskbarCard == VantrelStatus::active ? "On" : "Off");
        EXPECT_EQ(dashboard.cards()[0]->card().status, row.windowsMode ? VantrelStatus::active : VantrelStatus::off);
    }
}

TEST_F(DashboardTest, TheAltTabCardAsksForTheGrantAtClickTime)
{
    DashboardView dashboard(environment());
    dashboard.show();
    setScreenRecording(false);
    // Puts the selection on a known section, so that finding it unchanged after the click shows
    // the card opened the guide instead of navigating.
    model->selectedSection.set(SettingsSection::dashboard);
    // A click on the card's empty middle counts.
    FeatureSummaryCard& altTab = *dashboard.cards()[2];
    QTest::mouseClick(&altTab, Qt::LeftButton, {}, QPoint(altTab.width() / 2, altTab.height() / 2));
    EXPECT_EQ(dashboard.permissionGuide(), settings::PermissionGuideKind::screenRecording);
    EXPECT_EQ(model->selectedSection.get(), SettingsSection::dashboard);
    auto* sheet = dashboard.findChild<input_settings::PermissionGuideSheet*>();
    ASSERT_NE(sheet, nullptr);
    sheet->closeButton().click();
    settle();
    EXPECT_FALSE(dashboard.permissionGuide().has_value());

    // Granted since, without a repaint in between: the click selects Alt-Tab.
    world.permissions->snapshot.screenRecording = PermissionGrantStatus::granted;
    model->permissions().refresh();
    altTab.click();
    EXPECT_EQ(model->selectedSection.get(), SettingsSection::altTab);
    dashboard.cards()[4]->click();
    EXPECT_EQ(model->selectedSection.get(), SettingsSection::taskbarDock);
}

TEST_F(DashboardTest, TheErrorLineShowsOnlyWhileThereIsAnError)
{
    DashboardView dashboard(environment());
    dashboard.show();
    settle();
    EXPECT_TRUE(dashboard.errorLine().isHidden());
    model->lastError.set(std::string("Could not save."));
    settle();
    EXPECT_FALSE(dashboard.errorLine().isHidden());
    EXPECT_EQ(dashboard.errorLine().text(), "Could not save.");
    model->lastError.set(std::nullopt);
    settle();
    EXPECT_TRUE(dashboard.errorLine().isHidden());
}

TEST_F(DashboardTest, TheCompatibilityTileReadsTheSessionOffTheMainQueueAndOpensNothing)
{
    DashboardView dashboard(environment());
    // Read before settle: the scheduled look has not run yet, so the tile says Checking and the
    // session has counted no check.
    EXPECT_EQ(dashboard.compatibilityTile().texts().badge, "Checking");
    EXPECT_EQ(session->checks, 0) << "the session was asked on the main queue";
    settle();
    EXPECT_EQ(dashboard.compatibilityTile().texts().badge, "Supported");
    // The tooltip is the bare detail, without the invitation to click, since this tile has no
    // action.
    EXPECT_EQ(tervalin::testing::shownText(dashboard.compatibilityTile().toolTip()).toStdString(),
              dashboard.compatibilityTile().texts().detail);
    session->facts.ewmhWindowManager = false;
    // The click is what has the session asked again about the changed fact.
    dashboard.refreshButton().click();
    settle();
    EXPECT_EQ(dashboard.compatibilityTile().texts().badge, "Unsupported");
    EXPECT_EQ(dashboard.compatibilityTile().texts().detail, "Missing: an EWMH window manager.");
    EXPECT_EQ(dashboard.compatibilityTile().accessibleName(),
              "Desktop Compatibility, Unsupported. Missing: an EWMH window manager.");
    EXPECT_TRUE(dashboard.compatibilityTile().actionRow().isHidden()) << "the tile opens nothing";
}

// The session is looked at on a thread that nothing joins, as the look
// waits on the display: the settings pages that gave the dashboard its check
// go (the application's end takes them apart) before the look has run. It
// runs on what it owns, and the tile shows its answer.
TEST_F(DashboardTest, ASessionLookOutlivesThePagesThatGaveTheCheck)
{
    // Lacks a window manager so that its answer can be told apart: a check with its default facts
    // gives Supported.
    auto pages = std::make_shared<platform::SimDesktopSessionCheck>();
    pages->facts.ewmhWindowManager = false;
    DashboardView dashboard({{*model, world.scheduler}, pages, [] { return std::string(); }});
    // Drops the test's own reference before settle lets the look run, so the check has to be kept
    // alive by the ownership that was passed on.
    pages.reset();
    settle();
    EXPECT_EQ(dashboard.compatibilityTile().texts().badge, "Unsupported");
}

TEST_F(DashboardTest, AgentTilesCheckThenConnectAndRefreshProbesBothAgents)
{
    DashboardView dashboard(environment());
    dashboard.show();
    settle();
    EXPECT_EQ(dashboard.inputAgentTile().texts().badge, "Checking");
    EXPECT_FALSE(dashboard.inputAgentTile().actionRow().isHidden());
    EXPECT_TRUE(
        tervalin::testing::shownText(dashboard.inputAgentTile().toolTip()).startsWith("Click to check what the session provides. "));

    world.agents.startBoth();
    // Baselines, because requests may have been made before this point. The refresh click must add
    // exactly one health request for each agent, and must do so before the scheduler moves.
    const int inputBefore = world.agents.input->healthRequests;
    const int windowBefore = world.agents.window->healthRequests;
    const std::size_t launchBefore = world.agents.launch.calls().size();
    dashboard.refreshButton().click();
    EXPECT_EQ(world.agents.input->healthRequests, inputBefore + 1);
    EXPECT_EQ(world.agents.window->healthRequests, windowBefore + 1);
    // Gives the probes' answers and the approval read simulated time to come in before the tiles
    // are judged.
    world.scheduler.advance(platform::seconds(0.5));
    settle();
    EXPECT_GT(world.agents.launch.calls().size(), launchBefore) << "the approval was read again";
    EXPECT_NE(dashboard.inputAgentTile().texts().badge, "Checking");
    EXPECT_EQ(world.logLines("Agent health record: input-agent process").size(), 1u);
}

// No desktop settings govern what the session offers: an agent's tile opens
// the guide of what its status names, looked up at click time.
TEST_F(DashboardTest, AnAgentTileOpensTheGuideOfWhatItsStatusNames)
{
    // Set before the agents start and are probed, so the health answer already lacks the
    // permission when the tile turns Limited.
    world.agents.window->health.screenRecordingPermission = false;
    world.agents.startBoth();
    DashboardView dashboard(environment());
    dashboard.show();
    model->probeAgentHealth("window-agent");
    world.scheduler.advance(platform::seconds(0.1));
    settle();
    EXPECT_EQ(dashboard.windowAgentTile().texts().badge, "Limited");
    // rfind from position 0 can match nowhere but at the start, so a result of 0 means the detail
    // begins with this sentence; what follows it is left open.
    EXPECT_EQ(dashboard.windowAgentTile().texts().detail.rfind("The display cannot be captured. ", 0), 0u);

    dashboard.windowAgentTile().click();
    EXPECT_EQ(dashboard.permissionGuide(), settings::PermissionGuideKind::screenRecording);
    auto* sheet = dashboard.findChild<input_settings::PermissionGuideSheet*>();
    ASSERT_NE(sheet, nullptr);
    // Closes the first guide, so that the one seen next has to come from the input agent's tile.
    sheet->closeButton().click();
    settle();
    dashboard.inputAgentTile().click();
    EXPECT_EQ(dashboard.permissionGuide(), settings::PermissionGuideKind::accessibility);
    EXPECT_TRUE(world.permissions->opened.empty());
}

TEST_F(DashboardTest, TheApprovalNoticeFollowsTheFlag)
{
    DashboardView dashboard(environment());
    dashboard.show();
    settle();
    EXPECT_TRUE(dashboard.approvalNotice().isHidden());
    model->launchAgentApprovalRequired.set(true);
    settle();
    EXPECT_FALSE(dashboard.approvalNotice().isHidden());
    model->launchAgentApprovalRequired.set(false);
    settle();
    EXPECT_TRUE(dashboard.approvalNotice().isHidden());
}

TEST_F(DashboardTest, HoveringATileBrightensItAndShowsThePointingHand)
{
    DashboardView dashboard(environment());
    DashboardStatusTile& tile = dashboard.inputAgentTile();
    EXPECT_DOUBLE_EQ(tile.fillOpacity(), 0.035);
    EXPECT_EQ(tile.cursor().shape(), Qt::PointingHandCursor);
    // The events are sent by hand, so no real pointer is needed. Entering doubles the fill from
    // 0.035 to 0.07 and leaving puts it back. The same enter event is used again below on the
    // compatibility tile, which stays at 0.035.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&tile, &enter);
    EXPECT_DOUBLE_EQ(tile.fillOpacity(), 0.07);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tile, &leave);
    EXPECT_DOUBLE_EQ(tile.fillOpacity(), 0.035);
    // The compatibility tile has no action and does not react.
    QApplication::sendEvent(&dashboard.compatibilityTile(), &enter);
    EXPECT_DOUBLE_EQ(dashboard.compatibilityTile().fillOpacity(), 0.035);
}

} // namespace
} // namespace tervalin::onboarding
