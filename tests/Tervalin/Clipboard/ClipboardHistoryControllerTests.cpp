// SPDX-License-Identifier: GPL-3.0-or-later
// The controller: the hot key's toggle, the pick's order, the image picker
// and the settings it reports.
#include "Tervalin/Clipboard/ClipboardHistoryController.h"
#include "Tervalin/Clipboard/ClipboardPanels.h"

#include "Support/ClipboardWorld.h"

#include "Platform/Foundation/Observation/NotificationCenter.h"
#include "Platform/Notify/sim/SimNotify.h"
#include "Platform/Notify/sim/SimNotifyBus.h"
#include "Tervalin/App/InProcessNotifications.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

// Records what the controller asks of the windows and lets a test act as
// the user (or the toolkit) on them.
class RecordingPanels final : public ClipboardPanels {
public:
    // A new opening replaces the callbacks of the one before, so a test speaks for the latest
    // panel.
    void openHistoryPanel(HistoryCallbacks callbacks) override
    {
        ++historyOpenings;
        history = std::move(callbacks);
        historyOpen = true;
    }
    // Does not call history.closed, unlike closeFromOutside(): here the controller itself asked
    // for the closing.
    void closeHistoryPanel() override { historyOpen = false; }
    void openImagePicker(PickerCallbacks callbacks) override
    {
        picker = std::move(callbacks);
        pickerOpen = true;
    }
    // The callbacks stay in place, which lets a test send a cancel from a picker that is already
    // closed.
    void closeImagePicker() override { pickerOpen = false; }

    // The toolkit closes the popup by itself (a press outside it).
    void closeFromOutside()
    {
        // The panel is already gone when the controller hears of it, since the controller did not
        // ask for this closing.
        historyOpen = false;
        history.closed();
    }

    HistoryCallbacks history;
    PickerCallbacks picker;
    bool historyOpen = false;
    bool pickerOpen = false;
    int historyOpenings = 0;
};

class ControllerTest : public ::testing::Test {
protected:
    ControllerTest()
    {
        // Set before any test calls start(), so the report made at the start is caught as well.
        controller.onSettingsChanged = [this](bool enabled, const HotKeyCombo& hotKey) {
            reports.push_back({enabled, hotKey});
        };
    }

    void pressHotKey()
    {
        // Posted on the agent's side and heard on the application's, because both ends share one
        // bus. Settling lets the delivery run before the test looks.
        agentNotify.post(vantrel::core::VantrelDarwinNotification::clipboardToggleRequestedName);
        world.settle();
    }

    testing::ClipboardWorld world;
    // The store belongs to the world, which is declared first and therefore outlives this
    // reference.
    ClipboardHistoryStore& store = world.makeStore();
    std::shared_ptr<platform::SimNotifyBus> bus = std::make_shared<platform::SimNotifyBus>();
    platform::SimNotify appNotify{bus};
    platform::SimNotify agentNotify{bus};
    platform::NotificationCenter center;
    RecordingPanels panels;
    // The controller gets a function that reads this flag, so a test can switch the mode after
    // construction.
    bool windowsMode = true;
    int pastes = 0;
    std::vector<ClipboardHistorySettings> reports;
    // Last, because it works on the members above and must be destroyed before them.
    ClipboardHistoryController controller{ClipboardHistoryController::Backends{
        world.scheduler, world.defaults, appNotify, center, store, panels, [this] { return windowsMode; },
        [this] { ++pastes; }}};
};

TEST_F(ControllerTest, theHotKeyOpensAndClosesThePanel)
{
    controller.start();
    pressHotKey();
    EXPECT_TRUE(panels.historyOpen);
    pressHotKey();
    EXPECT_FALSE(panels.historyOpen);
    pressHotKey();
    EXPECT_TRUE(panels.historyOpen);
    EXPECT_EQ(panels.historyOpenings, 2) << "each opening builds a new panel";
}

struct ToggleCase {
    const char* name;
    bool windowsMode;
    bool enabled;
    bool panelOpenBefore;
    bool panelOpenAfter;
};

class ToggleTest : public ControllerTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleTest, opensOnlyWhenAllowed)
{
    controller.start();
    // Opened while everything is still allowed. The mode and the switch change afterwards, so the
    // closing cases begin with a panel that is really open.
    if (GetParam().panelOpenBefore)
        controller.showPanel();
    windowsMode = GetParam().windowsMode;
    // Written to the defaults directly, without setEnabled(), so that the toggle itself has to
    // find the switch off.
    if (!GetParam().enabled)
        world.defaults.set(std::string(clipboardHistoryEnabledKey), platform::DefaultsValue(false));
    controller.togglePanel();
    EXPECT_EQ(panels.historyOpen, GetParam().panelOpenAfter);
    EXPECT_EQ(controller.isPanelOpen(), GetParam().panelOpenAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToggleTest,
                         ::testing::Values(ToggleCase{"opens", true, true, false, true},
                                           ToggleCase{"closesAnOpenPanel", true, true, true, false},
                                           ToggleCase{"windowsModeOffOpensNothing", false, true, false, false},
                                           ToggleCase{"windowsModeOffCloses", false, true, true, false},
                                           ToggleCase{"switchOffOpensNothing", true, false, false, false}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ControllerTest, aPanelClosedFromOutsideOpensAgainOnTheNextHotKey)
{
    controller.start();
    pressHotKey();
    panels.closeFromOutside();
    // Without the closed callback the controller would still believe in an open panel, and the
    // next hot key would close nothing instead of opening one.
    EXPECT_FALSE(controller.isPanelOpen());
    pressHotKey();
    EXPECT_TRUE(panels.historyOpen);
}

TEST_F(ControllerTest, theBlankTaskbarClickAndTheSwitchCloseThePanel)
{
    controller.start();
    controller.showPanel();
    // The click travels through the notification centre and needs settling. The switch below
    // closes the panel within its own call.
    center.post(taskbarBlankClickedNotification);
    world.settle();
    EXPECT_FALSE(panels.historyOpen);

    controller.showPanel();
    controller.setEnabled(false);
    EXPECT_FALSE(panels.historyOpen);
    EXPECT_FALSE(store.isMonitoring());
}

TEST_F(ControllerTest, aPickCopiesClosesAndPastesAMomentLater)
{
    controller.start();
    controller.showPanel();
    // The item was not in the store before, so the empty list at the end shows that the
    // controller's own copy was not taken for a new one.
    panels.history.pick(ClipboardItem{"id", std::string("picked text"), false, {}, nullptr});
    EXPECT_EQ(world.pasteboard.string(), "picked text");
    EXPECT_FALSE(panels.historyOpen);
    world.scheduler.advance(platform::seconds(0.05));
    EXPECT_EQ(pastes, 0);
    // 0.05 and 0.011 seconds add up to 0.061. The paste must fall after the first and no later
    // than the sum, leaving time for the panel to go.
    world.scheduler.advance(platform::seconds(0.011));
    EXPECT_EQ(pastes, 1);
    // The pick is not recorded as a new copy.
    world.poll();
    EXPECT_TRUE(store.items.get().empty());
}

TEST_F(ControllerTest, reportsTheSettings)
{
    controller.start();
    controller.setEnabled(true);
    controller.setHotKey(HotKeyCombo{1, HotKeyCombo::commandFlag, "S"});
    controller.setHotKey(std::nullopt);
    // Stored behind the controller's back. Six steps give five reports, so this write makes none
    // of its own.
    world.defaults.set(std::string(clipboardHistoryHotKeyKey), platform::DefaultsValue::data("not json"));
    controller.setEnabled(false);
    const std::vector<ClipboardHistorySettings> expected = {
        {true, defaultClipboardHistoryHotKey},
        {true, defaultClipboardHistoryHotKey},
        {true, HotKeyCombo{1, HotKeyCombo::commandFlag, "S"}},
        {true, defaultClipboardHistoryHotKey},
        {false, defaultClipboardHistoryHotKey},
    };
    EXPECT_EQ(reports, expected);
    // Data that cannot be read counts as no hot key here, while the reports put the default in its
    // place.
    EXPECT_FALSE(controller.hotKey());
}

TEST_F(ControllerTest, aSecondPickerAnswersTheFirstWithNone)
{
    std::vector<std::string> answers;
    // Makes a completion that notes who was answered and whether an image came, so the order of
    // the answers can be compared.
    const auto answer = [&answers](std::string who) {
        return [&answers, who](std::optional<ClipboardImage> image) {
            answers.push_back(who + (image ? ":image" : ":none"));
        };
    };
    controller.showImagePicker(answer("first"));
    // There is one picker at a time. The first caller gets its empty answer now and is not left
    // waiting for one that cannot come.
    controller.showImagePicker(answer("second"));
    EXPECT_EQ(answers, std::vector<std::string>{"first:none"});
    EXPECT_TRUE(panels.pickerOpen);
    // Goes to the second caller alone, since its callbacks replaced those of the first.
    panels.picker.pick(ClipboardImage{});
    EXPECT_FALSE(panels.pickerOpen);
    // A late cancel from the closed picker answers nobody.
    panels.picker.cancel();
    EXPECT_EQ(answers, (std::vector<std::string>{"first:none", "second:image"}));
}

} // namespace
} // namespace tervalin::app
