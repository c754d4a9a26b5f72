// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrayViewsWorld.h"

#include "Tervalin/App/ClipboardHistorySettings.h"
#include "Tervalin/App/Shell/DesktopIconsController.h"
#include "Tervalin/App/Shell/MenuBarHidingController.h"
#include "Tervalin/App/UnavailableControls.h"
#include "Tervalin/App/StoredClipboardHistory.h"
#include "Tervalin/App/Views/SettingsWindow.h"
#include "Tervalin/Taskbar/Tray/Views/HotKeyRecorder.h"
#include "Tervalin/Taskbar/Tray/Views/TraySymbolButton.h"
#include "Tervalin/Taskbar/Tray/Views/TrayPanelView.h"
#include "Tervalin/Taskbar/Tray/Views/TrayTileSettings.h"

#include "Platform/Input/InputEventFlags.h"
#include "Platform/UI/sim/SimKeyDownMonitors.h"
#include "VantrelDesign/SettingRow.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using testing::TrayViewsWorld;
using vantrel::core::TrayOSDPosition;
using vantrel::core::TrayOSDStyle;
using vantrel::core::TrayTileID;

// Operates the tray's settings page and checks what each control stores, in the model's
// configuration, in the defaults or with the login item. makePanel() builds the page on the
// fixture's world, with callbacks in place of the two desktop features and simulated key monitors
// for the shortcut recorder. The clipboard history writes to the defaults and passes its settings
// on to the model, so one click can be checked in both places. Further tests cover that history
// alone and how the settings window creates its pages.
class TrayPanelViewTest : public ::testing::Test {
protected:
    // The two callbacks both store the switch and note the call. The storing matters: a later
    // panel takes its initial switch positions from the defaults, so without it a second
    // makePanel() would show them off.
    std::unique_ptr<TrayPanelView> makePanel()
    {
        auto panel = std::make_unique<TrayPanelView>(TrayPanelFeatures{
            *world.model, *world.app.defaults,
            [this](bool on) {
                // As the menu-bar hiding controller does: the key, then the
                // divider.
                world.app.defaults->set(std::string(MenuBarHidingController::enabledKey), on);
                menuBarHiding.push_back(on);
            },
            [this](bool on) {
                // The stored key is what the next panel reads; the list beside it shows how often
                // the feature was called and with what.
                world.app.defaults->set(std::string(DesktopIconsController::enabledKey), on);
                desktopIcons.push_back(on);
            },
            clipboardHistory, monitors});
        panel->resize(900, 1400);
        panel->show();
        return panel;
    }

    // Has to come before clipboardHistory, whose initialiser dereferences world.app.defaults:
    // members are built in the order of their declaration.
    TrayViewsWorld world;
    // Passes the switch and the shortcut on to the model, which is how they get into
    // config.clipboard.
    StoredClipboardHistory clipboardHistory{*world.app.defaults, [this](bool enabled, const HotKeyCombo& hotKey) {
                                                world.model->applyClipboardSettings(enabled, hotKey);
                                            }};
    // Stands in for the system's key monitors: a recorder that is recording registers here, and
    // press() hands it a key.
    platform::SimKeyDownMonitors monitors;
    std::vector<bool> menuBarHiding;
    std::vector<bool> desktopIcons;
};

// The page offers its tiles in a fixed order, whatever the configuration's order is. Switching one
// off removes its entry alone, and switching it on appends it: display, sound becomes sound, then
// sound, display. The sound entry survives although the page has no tile for it.
TEST_F(TrayPanelViewTest, TilesSwitchTheirEntryOfTheQuickTogglesAndSoundIsNeverOffered)
{
    world.change([](auto& config) { config.tray.quickToggles = {TrayTileID::display, TrayTileID::sound}; });
    auto panel = makePanel();
    const auto tiles = panel->tileSettings();
    std::vector<TrayTileID> offered;
    for (const auto* tile : tiles)
        offered.push_back(tile->tile());
    EXPECT_EQ(offered, (std::vector{TrayTileID::darkMode, TrayTileID::display, TrayTileID::screenshot,
                                    TrayTileID::bluetooth, TrayTileID::focus}));
    EXPECT_FALSE(tiles[0]->isOn());
    EXPECT_TRUE(tiles[1]->isOn());

    QTest::mouseClick(tiles[1], Qt::LeftButton);
    EXPECT_EQ(world.model->config.get().tray.quickToggles, std::vector{TrayTileID::sound});
    EXPECT_FALSE(tiles[1]->isOn());
    QTest::mouseClick(tiles[1], Qt::LeftButton);
    EXPECT_EQ(world.model->config.get().tray.quickToggles, (std::vector{TrayTileID::sound, TrayTileID::display}));
    EXPECT_TRUE(tiles[1]->isOn());
    // As many columns as fit at 148 pt: several side by side at this width.
    EXPECT_EQ(tiles[0]->y(), tiles[1]->y());
}

// A tile as wide as its title and line need: "Do Not Disturb" and "Open Do
// Not Disturb settings" are read whole, at the page's width as at a
// narrower one, where the grid has fewer columns.
TEST_F(TrayPanelViewTest, EveryTileShowsItsTitleAndLineWhole)
{
    auto panel = makePanel();
    for (const int width : {900, 620}) {
        panel->resize(width, 1400);
        // Lets the grid lay itself out for the new width; without it the labels would still have
        // the sizes of the previous one.
        QApplication::processEvents();
        for (const TrayTileSetting* tile : panel->tileSettings()) {
            for (const QLabel* label : tile->findChildren<QLabel*>()) {
                // The size hint is the width the label wants for its text, so anything narrower
                // would cut it.
                EXPECT_GE(label->width(), label->sizeHint().width())
                    << width << ": " << label->text().toStdString() << " is cut";
            }
        }
    }
}

// Position, style and the on/off switch are three fields of one setting. They are changed one
// after another and read together at the end, which would reveal a control that writes back old or
// default values for its neighbours.
TEST_F(TrayPanelViewTest, TheOnScreenDisplayControlsStoreOneFieldEach)
{
    auto panel = makePanel();
    ASSERT_EQ(panel->positionSegments().size(), 2u);
    EXPECT_EQ(panel->positionSegments()[0]->text(), "Bottom");
    EXPECT_TRUE(panel->positionSegments()[0]->isChecked());
    QTest::mouseClick(panel->positionSegments()[1], Qt::LeftButton);
    EXPECT_EQ(world.model->config.get().tray.osd.position, TrayOSDPosition::center);
    EXPECT_EQ(panel->styleSegments()[1]->text(), "Compact");
    QTest::mouseClick(panel->styleSegments()[1], Qt::LeftButton);
    EXPECT_EQ(world.model->config.get().tray.osd.style, TrayOSDStyle::compact);

    vantrel::design::ToggleSwitch& osd = panel->rowSwitch(TraySwitch::osd);
    EXPECT_TRUE(osd.isChecked());
    osd.click();
    const auto& stored = world.model->config.get().tray.osd;
    EXPECT_FALSE(stored.enabled);
    EXPECT_EQ(stored.position, TrayOSDPosition::center) << "the switch leaves position and style alone";
    EXPECT_EQ(stored.style, TrayOSDStyle::compact);

    panel->rowSwitch(TraySwitch::clockFlyout).click();
    EXPECT_FALSE(world.model->config.get().tray.clockFlyout);
    // The desktop's own tray items are its panel's: the switch is disabled
    // with that reason and keeps what is stored.
    vantrel::design::ToggleSwitch& redundant = panel->rowSwitch(TraySwitch::hideRedundantSystemItems);
    EXPECT_FALSE(redundant.isEnabled());
    // The reason is shown in the row around the switch, so the test goes up to the parent and
    // finds the subtitle label by its object name.
    auto* row = qobject_cast<vantrel::design::SettingRow*>(redundant.parentWidget());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("settingRowSubtitle"))->text().toStdString(),
              app::hideRedundantSystemItemsReason);
    QTest::mouseClick(&redundant, Qt::LeftButton);
    EXPECT_FALSE(world.model->config.get().tray.hideRedundantSystemItems);

    // The position was set to center above, so the first segment can become checked here only by
    // following this change.
    world.change([](auto& config) { config.tray.osd.position = TrayOSDPosition::bottomCenter; });
    EXPECT_TRUE(panel->positionSegments()[0]->isChecked()) << "the panel shows what the model publishes";
}

// Menu-bar hiding and desktop icons are not in the model's configuration. The panel takes them
// from the defaults when it is built and afterwards reports clicks to the callbacks, with one call
// for one click.
TEST_F(TrayPanelViewTest, TheFeatureSwitchesAreReadOnceAndCallTheirFeatures)
{
    auto panel = makePanel();
    EXPECT_FALSE(panel->rowSwitch(TraySwitch::menuBarHiding).isChecked());
    EXPECT_FALSE(panel->rowSwitch(TraySwitch::desktopIcons).isChecked());
    EXPECT_TRUE(panel->rowSwitch(TraySwitch::clipboardHistory).isChecked()) << "on unless switched off";
    panel->rowSwitch(TraySwitch::menuBarHiding).click();
    panel->rowSwitch(TraySwitch::desktopIcons).click();
    EXPECT_EQ(menuBarHiding, std::vector{true});
    EXPECT_EQ(desktopIcons, std::vector{true});

    // Built while the first panel still exists; it shows both switches on because the callbacks in
    // makePanel() stored them.
    auto next = makePanel();
    EXPECT_TRUE(next->rowSwitch(TraySwitch::menuBarHiding).isChecked()) << "a new panel reads the stored switches";
    EXPECT_TRUE(next->rowSwitch(TraySwitch::desktopIcons).isChecked());
}

// The tray host on Linux places the icons and there is no menu bar: no row
// tells the user to drag the divider or look at a menu bar, nor names a key
// by another system's symbol.
TEST_F(TrayPanelViewTest, TheRowsDescribeTheTrayAsLinuxHasIt)
{
    auto panel = makePanel();
    const auto labels = panel->findChildren<QLabel*>();
    // Without a label the loop below would check nothing and the test would pass.
    ASSERT_FALSE(labels.empty());
    for (const QLabel* label : labels) {
        for (const QString& word : {QStringLiteral("\u2318"), QStringLiteral("menu bar"), QStringLiteral("menu-bar"),
                                    QStringLiteral("drag the divider")})
            EXPECT_FALSE(label->text().contains(word, Qt::CaseInsensitive)) << label->text().toStdString();
    }
}

// The switch turns the application's login item on and off, and shows what
// the model learns of it, which comes later, off the main thread.
TEST_F(TrayPanelViewTest, TheStartAtLoginSwitchTurnsTheLoginItemOnAndOffAndFollowsTheModel)
{
    auto panel = makePanel();
    vantrel::design::ToggleSwitch& toggle = panel->rowSwitch(TraySwitch::startAtLogin);
    EXPECT_EQ(toggle.accessibleName(), "Start Tervalin when I log in");
    EXPECT_FALSE(toggle.isChecked());

    toggle.click();
    // The login item is changed off the main thread, so its status is read after settling.
    world.settle();
    EXPECT_EQ(world.app.agents.launch.loginItemStatus("com.caldremon.tervalin"),
              platform::LaunchServiceStatus::enabled);
    toggle.click();
    world.settle();
    EXPECT_EQ(world.app.agents.launch.loginItemStatus("com.caldremon.tervalin"),
              platform::LaunchServiceStatus::notRegistered);

    // Changes the login item without touching the switch, which must then follow the model by
    // itself.
    world.model->setOnboardingCompleted(true);
    world.settle();
    EXPECT_TRUE(toggle.isChecked()) << "finishing the first-run wizard turned it on";
}

// The shortcut row exists while the history is on. Switching off deletes the recorder, even in the
// middle of a recording, and switching on creates another, so the old pointer must not be used
// after either click.
TEST_F(TrayPanelViewTest, TheClipboardShortcutRowGoesWithTheHistorySwitch)
{
    auto panel = makePanel();
    HotKeyRecorder* recorder = panel->clipboardShortcutRecorder();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->chipText(), "Super+V") << "Command-V while none is stored";

    recorder->mainButton().click();
    // One monitor means that the recorder is listening for keys. The count must fall to 0 with the
    // row, or a deleted recorder would still be called for key presses.
    ASSERT_EQ(monitors.monitorCount(), 1u);
    panel->rowSwitch(TraySwitch::clipboardHistory).click();
    EXPECT_EQ(panel->clipboardShortcutRecorder(), nullptr);
    EXPECT_EQ(monitors.monitorCount(), 0u) << "removing the row ends its recording";
    EXPECT_EQ(world.app.defaults->boolValue(clipboardHistoryEnabledKey), false);
    EXPECT_FALSE(world.model->config.get().clipboard.enabled) << "mirrored for the input agent";

    panel->rowSwitch(TraySwitch::clipboardHistory).click();
    // Fetched again, as the earlier pointer belongs to the removed row.
    recorder = panel->clipboardShortcutRecorder();
    ASSERT_NE(recorder, nullptr);
    recorder->mainButton().click();
    // Key code 9 with the character v is kept under the label V. The command flag is displayed as
    // Super, and Shift is written before it.
    monitors.press({9, platform::InputEventFlags::command | platform::InputEventFlags::shift, "v"});
    EXPECT_EQ(recorder->chipText(), "Shift+Super+V");
    EXPECT_EQ(clipboardHistory.hotKey(), (HotKeyCombo{9, HotKeyCombo::commandFlag | HotKeyCombo::shiftFlag, "V"}));
    // The shortcut has travelled through the history's callback into the configuration as well.
    EXPECT_TRUE(world.model->config.get().clipboard.hotKey.modifiers.contains(vantrel::core::KeyboardModifiers::shift()));

    // Cleared: no chip, "Set", and the default applies again.
    QTest::mouseClick(&recorder->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(recorder->chipText().isEmpty());
    EXPECT_EQ(recorder->mainButton().text(), "Set");
    // Clearing removes the stored value. The recorder at hand shows an empty chip, while a panel
    // built afterwards finds nothing stored and falls back to the default.
    EXPECT_FALSE(world.app.defaults->dataValue(clipboardHistoryHotKeyKey));
    EXPECT_EQ(makePanel()->clipboardShortcutRecorder()->chipText(), "Super+V") << "the next panel shows the default";
}

// A damaged entry must neither yield half a shortcut nor stop the history from being switched.
TEST(StoredClipboardHistoryTest, AShortcutThatCannotBeReadIsNone)
{
    TrayViewsWorld world;
    std::vector<std::pair<bool, HotKeyCombo>> reports;
    StoredClipboardHistory history(*world.app.defaults, [&](bool enabled, const HotKeyCombo& hotKey) {
        reports.emplace_back(enabled, hotKey);
    });
    // Valid JSON with a key code but no modifiers and no label, which is not enough for a
    // shortcut.
    world.app.defaults->set(std::string(clipboardHistoryHotKeyKey), platform::DefaultsValue::data("{\"keyCode\":11}"));
    EXPECT_FALSE(history.hotKey());
    // Reading the shortcut above reported nothing, so this call accounts for the single report.
    history.setEnabled(false);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(false, defaultClipboardHistoryHotKey)) << "the default stands in";
}

// The tray page reads part of its switches when it is built, so a fresh page for each visit keeps
// them in step with what is stored. A counting factory with plain widgets is enough to show when
// pages are made.
TEST_F(TrayPanelViewTest, TheSettingsWindowMakesANewPanelOnEveryVisit)
{
    SettingsWindow window([](std::string_view, bool) {});
    int made = 0;
    window.setPageFactory(SettingsSection::tray, [&](VantrelSettingsModel&) -> QWidget* {
        ++made;
        return new QWidget;
    });
    // Chosen before the window is presented; by the time present() returns, the page has been made
    // once.
    world.model->selectedSection.set(SettingsSection::tray);
    window.present(*world.model);
    EXPECT_EQ(made, 1);
    // Kept for comparing addresses and not dereferenced, since the page need not outlive the
    // change of section.
    QWidget* first = window.currentPage();
    world.model->selectedSection.set(SettingsSection::dashboard);
    EXPECT_EQ(made, 1);
    world.model->selectedSection.set(SettingsSection::tray);
    EXPECT_EQ(made, 2);
    EXPECT_NE(window.currentPage(), first);
    world.model->selectedSection.set(SettingsSection::tray);
    EXPECT_EQ(made, 2) << "choosing the shown section again keeps its page";
    window.hide();
}

} // namespace
} // namespace tervalin::app
