// SPDX-License-Identifier: GPL-3.0-or-later
// The Screenshots, File Manager and Appearance panels and the screenshot
// shortcut sheet, on the settings model with simulated desktop services.
#include "MemoryHistorySettings.h"
#include "PanelRows.h"
#include "Support/AppWorld.h"

#include "Tervalin/App/UnavailableControls.h"
#include "Tervalin/App/Views/SettingsWindow.h"
#include "Tervalin/Capture/ScreenshotHistorySettings.h"
#include "Tervalin/Settings/ScreenshotPanelRules.h"
#include "Tervalin/Settings/Views/AppearancePanelView.h"
#include "Tervalin/Settings/Views/ConfigRows.h"
#include "Tervalin/Settings/Views/FinderPanelView.h"
#include "Tervalin/Settings/Views/ScreenshotHotKeyCaptureSheet.h"
#include "Tervalin/Settings/Views/ScreenshotsPanelView.h"
#include "Tervalin/Settings/Views/SegmentedPicker.h"
#include "Tervalin/Settings/Views/SettingsColors.h"

#include "Platform/SystemSettings/sim/SimSystemSettings.h"
#include "Platform/UI/sim/SimKeyDownMonitors.h"
#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"
#include "Tervalin/App/InProcessNotifications.h"
#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelCore/Store/FileConfigStore.h"
#include "VantrelDesign/SettingRow.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tervalin::settings {
namespace {

using vantrel::core::KeyboardEventFlags;
using vantrel::core::KeyboardHotKey;
using vantrel::core::KeyCode;
using vantrel::core::VantrelConfig;
using vantrel::design::SettingRow;
using vantrel::design::ToggleSwitch;

using testing::MemoryHistorySettings;
using testing::rowTitled;
using testing::switchTitled;

// Tests the Screenshots, File Manager and Appearance panels by clicking and typing in them, then
// reading back the model's configuration, the panels' widgets and the calls noted by the simulated
// services. PanelWorld joins these: its model writes its configuration to a file of the test
// world, talks to simulated system settings, and is changed from outside through configure. The
// configuration changes at once on a click, while effects on the desktop and sounds are checked
// after run has worked off the simulated scheduler. The screenshot history is kept apart from the
// configuration, in a store of its own.
struct PanelWorld {
    PanelWorld()
    {
        // The test world's backends are taken over, with the system settings alone replaced. This
        // has to happen before the model is made, since the model is built from them.
        app::AppBackends backends = world.backends();
        backends.systemSettings = &systemSettings;
        model = std::make_unique<app::VantrelSettingsModel>(
            std::make_shared<vantrel::core::FileConfigStore>(world.configURL, world.files), backends);
    }

    // Starts from the current configuration, so fields that the change leaves alone keep their
    // values, and goes through updateConfig, so an open panel sees the change as one made
    // elsewhere.
    void configure(const std::function<void(VantrelConfig&)>& change)
    {
        VantrelConfig changed = model->config.get();
        change(changed);
        model->updateConfig(std::move(changed));
    }
    // Works off what waits in the simulated scheduler. A check that something did not happen needs
    // this first, or it would pass merely because nothing had run yet.
    void run() { world.scheduler.runUntilIdle(); }
    // The panel works on the model, monitors and history of this world, so the world must be
    // declared before the panel and outlive it.
    std::unique_ptr<ScreenshotsPanelView> screenshots()
    {
        return std::make_unique<ScreenshotsPanelView>(ScreenshotsPanelView::Environment{*model, monitors, history});
    }

    app::testing::AppWorld world;
    // The model's backends hold the address of this object, so it stands before the model and is
    // destroyed after it.
    platform::SimSystemSettings systemSettings;
    platform::SimKeyDownMonitors monitors;
    MemoryHistorySettings history;
    std::unique_ptr<app::VantrelSettingsModel> model;
};

// Without flags this is a plain key with no modifier held.
platform::KeyDownEvent press(std::uint16_t keyCode, std::uint64_t flags = 0) { return {keyCode, flags, std::nullopt}; }

// --- Screenshots

TEST(ScreenshotsPanelTest, TheSnippingSwitchGreysTheRegionButtonAndTheOtherShortcutsOnly)
{
    PanelWorld world;
    world.configure([](VantrelConfig& c) {
        // A window shortcut is set along with the switch turned off, because Clear is offered only
        // for a shortcut that is set. Its disabled state can then be checked on a button in use.
        c.screenshot.enabled = false;
        c.screenshot.windowHotKey = KeyboardHotKey{13, {8}};
    });
    const auto panel = world.screenshots();
    // For the region only the button is disabled, and its keys stay bright. For the four other
    // shortcuts the whole group of controls goes grey, keys included.
    EXPECT_FALSE(panel->changeButton(HotKeyField::region).isEnabled());
    EXPECT_TRUE(panel->shortcutControls(HotKeyField::region).isEnabled()) << "the region's keys are not dimmed";
    EXPECT_EQ(panel->shortcutKeys(HotKeyField::region), (QStringList{QStringLiteral("Shift"), QStringLiteral("Super"),
                                                                      QStringLiteral("S")}));
    for (const HotKeyField field :
         {HotKeyField::window, HotKeyField::fullScreen, HotKeyField::scrolling, HotKeyField::lastRegion}) {
        EXPECT_FALSE(panel->shortcutControls(field).isEnabled()) << static_cast<int>(field);
        EXPECT_FALSE(panel->changeButton(field).isEnabled());
    }
    EXPECT_FALSE(panel->clearButton(HotKeyField::window).isEnabled());
    EXPECT_TRUE(switchTitled(*panel, QStringLiteral("Include pointer")).isEnabled());

    // The click turns snipping on, and the controls are checked straight afterwards: the panel
    // follows the configuration without a turn of the event loop.
    QTest::mouseClick(&switchTitled(*panel, QStringLiteral("Enable snipping tool")), Qt::LeftButton);
    ASSERT_TRUE(world.model->config.get().screenshot.enabled);
    EXPECT_TRUE(panel->changeButton(HotKeyField::region).isEnabled());
    EXPECT_TRUE(panel->shortcutControls(HotKeyField::lastRegion).isEnabled());
}

// A screenshot cannot leave out what the desktop draws into its own window:
// the switch stays in view, disabled, with that reason, and keeps the stored
// value.
TEST(ScreenshotsPanelTest, HideDesktopIconsIsDisabledWithItsReasonAndKeepsTheStoredValue)
{
    PanelWorld world;
    // Stored as true, so the check can tell a switch that shows the stored value from one that
    // merely shows off because it is disabled.
    world.configure([](VantrelConfig& c) { c.screenshot.hideDesktopIcons = true; });
    const auto panel = world.screenshots();
    SettingRow* row = rowTitled(*panel, QStringLiteral("Hide desktop icons"));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isEnabled());
    ToggleSwitch& toggle = switchTitled(*panel, QStringLiteral("Hide desktop icons"));
    EXPECT_FALSE(toggle.isEnabled());
    EXPECT_TRUE(toggle.isChecked()) << "the stored value shows";
    // The reason stands in the row's subtitle and comes from a shared constant, so the panel's
    // text cannot drift from it unnoticed.
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("settingRowSubtitle"))->text().toStdString(),
              app::screenshotHideDesktopIconsReason);
    // Qt gives no mouse clicks to a disabled widget, so the stored value has to survive this one.
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(world.model->config.get().screenshot.hideDesktopIcons);
}

TEST(ScreenshotsPanelTest, AnUnsetShortcutOpensWithTheDefaultStoresItUncheckedAndClears)
{
    PanelWorld world;
    const auto panel = world.screenshots();
    EXPECT_TRUE(panel->showsNotSet(HotKeyField::window));
    // isVisibleTo is asked because the panel is never shown here; isVisible would be false for
    // every child.
    EXPECT_FALSE(panel->clearButton(HotKeyField::window).isVisibleTo(panel.get()));

    QTest::mouseClick(&panel->changeButton(HotKeyField::window), Qt::LeftButton);
    ASSERT_NE(panel->sheet(), nullptr);
    EXPECT_EQ(panel->editingField(), HotKeyField::window);
    // An unset shortcut has nothing to load, so the sheet begins with the default chord of the
    // region. Saving without pressing a key therefore stores that chord for the window.
    EXPECT_EQ(panel->sheet()->capturedHotKey(), KeyboardHotKey::defaultScreenshot());
    EXPECT_EQ(panel->sheet()->windowTitle(), QStringLiteral("Window capture shortcut"));
    EXPECT_EQ(panel->sheet()->defaultPresetButton(), nullptr) << "presets are the region's only";
    // The same chord as the region shortcut is stored all the same.
    QTest::mouseClick(&panel->sheet()->saveButton(), Qt::LeftButton);
    EXPECT_EQ(panel->sheet(), nullptr);
    EXPECT_EQ(world.model->config.get().screenshot.windowHotKey, KeyboardHotKey::defaultScreenshot());
    EXPECT_FALSE(panel->showsNotSet(HotKeyField::window));
    EXPECT_TRUE(panel->clearButton(HotKeyField::window).isVisibleTo(panel.get()));

    QTest::mouseClick(&panel->clearButton(HotKeyField::window), Qt::LeftButton);
    // Clearing stores no value at all rather than a chord without keys, and that is what makes the
    // panel read "not set" again.
    EXPECT_EQ(world.model->config.get().screenshot.windowHotKey, std::nullopt);
    EXPECT_TRUE(panel->showsNotSet(HotKeyField::window));
    EXPECT_FALSE(panel->clearButton(HotKeyField::window).isVisibleTo(panel.get()));
}

TEST(ScreenshotsPanelTest, TheSheetRecordsAndConsumesEveryKeyDownAndOnlyItsButtonsEndIt)
{
    PanelWorld world;
    const auto panel = world.screenshots();
    // Opens the sheet directly, without the Change button, which the test before this one covers.
    panel->editShortcut(HotKeyField::region);
    ScreenshotHotKeyCaptureSheet* sheet = panel->sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isMonitoring());
    // One key press with the chord and the key caps it must leave in the sheet.
    struct Case {
        platform::KeyDownEvent event;
        KeyboardHotKey recorded;
        QStringList caps;
    };
    // Unlike the launcher's trigger, a key without modifiers is recorded here, even Return and
    // Escape. Shift with Command gives the modifiers 9, which is 1 plus 8. The key A has the code
    // 0, so 0 is a real key and must not be read as "nothing pressed".
    const std::vector<Case> cases{
        {press(KeyCode::s, KeyboardEventFlags::shift | KeyboardEventFlags::command), {1, {9}},
         {QStringLiteral("Shift"), QStringLiteral("Super"), QStringLiteral("S")}},
        {press(KeyCode::a), {0, {}}, {QStringLiteral("A")}},
        {press(KeyCode::returnKey), {36, {}}, {QStringLiteral("Return")}},
        {press(KeyCode::escape), {53, {}}, {QStringLiteral("Esc")}},
    };
    for (const Case& entry : cases) {
        EXPECT_TRUE(world.monitors.press(entry.event)) << "consumed";
        EXPECT_EQ(sheet->capturedHotKey(), entry.recorded);
        EXPECT_EQ(sheet->shownKeys(), entry.caps);
        EXPECT_EQ(panel->sheet(), sheet) << "no key ends the sheet";
    }
    // The presets replace what was recorded but store nothing themselves; the configuration is
    // checked only after Save.
    QTest::mouseClick(sheet->defaultPresetButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->capturedHotKey(), KeyboardHotKey::defaultScreenshot());
    QTest::mouseClick(sheet->printScreenPresetButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->capturedHotKey(), (KeyboardHotKey{105, {}}));
    EXPECT_EQ(sheet->shownKeys(), QStringList{QStringLiteral("PrtSc")});
    QTest::mouseClick(&sheet->saveButton(), Qt::LeftButton);
    EXPECT_EQ(world.model->config.get().screenshot.hotKey, (KeyboardHotKey{105, {}}));
    // Gives the event loop a turn, so the sheet can end before its monitors are counted.
    QApplication::processEvents();
    EXPECT_EQ(world.monitors.monitorCount(), 0u) << "the monitor goes with the sheet";

    // Cancel stores nothing.
    panel->editShortcut(HotKeyField::region);
    // Control with A is recorded in the open sheet and differs from the stored key, so Cancel has
    // something to throw away.
    world.monitors.press(press(KeyCode::a, KeyboardEventFlags::control));
    QTest::mouseClick(&panel->sheet()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(world.model->config.get().screenshot.hotKey, (KeyboardHotKey{105, {}}));
}

TEST(ScreenshotsPanelTest, AnEmptyFolderPathReadsDesktopAndStillOffersReset)
{
    PanelWorld world;
    // A folder that is set but empty is not the same as no folder. The name reads Desktop, yet
    // there is a stored value, so the reset stays on offer.
    world.configure([](VantrelConfig& c) { c.screenshot.saveDirectory = ""; });
    const auto panel = world.screenshots();
    EXPECT_EQ(panel->folderName().text(), QStringLiteral("Desktop"));
    ASSERT_TRUE(panel->resetFolderButton().isVisibleTo(panel.get()));
    QTest::mouseClick(&panel->resetFolderButton(), Qt::LeftButton);
    // The reset removes the value instead of writing a path, and with nothing stored the button
    // goes away.
    EXPECT_EQ(world.model->config.get().screenshot.saveDirectory, std::nullopt);
    EXPECT_FALSE(panel->resetFolderButton().isVisibleTo(panel.get()));

    // Only the last part of the path is shown. The panel takes the new folder at once, with no
    // event loop in between.
    world.configure([](VantrelConfig& c) { c.screenshot.saveDirectory = "/home/u/Pictures/Shots"; });
    EXPECT_EQ(panel->folderName().text(), QStringLiteral("Shots"));
}

TEST(ScreenshotsPanelTest, JpegQualityShowsOnlyForJpegAndIsClampedAndRounded)
{
    PanelWorld world;
    // 0.625 has an exact binary form, so 62.5 percent is a true half and the text must round it up
    // to 63%.
    world.configure([](VantrelConfig& c) { c.screenshot.jpegQuality = 0.625; });
    const auto panel = world.screenshots();
    // The starting format is not JPEG, so the row is hidden until the second segment is chosen.
    EXPECT_FALSE(panel->jpegQualityRow().isVisibleTo(panel.get()));
    SegmentedPicker* format = ConfigRows::pickerOf(*rowTitled(*panel, QStringLiteral("File format")));
    QTest::mouseClick(format->segments()[1], Qt::LeftButton);
    EXPECT_EQ(world.model->config.get().screenshot.fileFormat, vantrel::core::ScreenshotFormat::jpeg);
    EXPECT_TRUE(panel->jpegQualityRow().isVisibleTo(panel.get()));
    EXPECT_EQ(panel->jpegQualityText(), QStringLiteral("63%")) << "a half rounds up";
    // The slider counts in thousandths: its minimum of 300 is a quality of 0.3, as the stored
    // value below confirms.
    EXPECT_EQ(panel->jpegQualitySlider().minimum(), 300);
    panel->jpegQualitySlider().setValue(300);
    EXPECT_DOUBLE_EQ(world.model->config.get().screenshot.jpegQuality, 0.3);
    EXPECT_EQ(panel->jpegQualityText(), QStringLiteral("30%"));
    // Going back to the first segment hides the row but must not touch the quality, so a later
    // change to JPEG finds 0.3 again.
    QTest::mouseClick(format->segments()[0], Qt::LeftButton);
    EXPECT_FALSE(panel->jpegQualityRow().isVisibleTo(panel.get()));
    EXPECT_DOUBLE_EQ(world.model->config.get().screenshot.jpegQuality, 0.3) << "PNG keeps the quality";

    // Used for the delay only: a delay that is not a number must be stored as 0.
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    // The stored quality is held between 0.1 and 1.0, which reaches lower than the slider does:
    // 0.05 becomes 0.1, 1.4 becomes 1.0, and 0.1 and 0.7 pass unchanged.
    const std::vector<std::pair<double, double>> qualities{{0.05, 0.1}, {0.1, 0.1}, {0.7, 0.7}, {1.4, 1.0}};
    for (const auto& [given, stored] : qualities)
        EXPECT_DOUBLE_EQ(storedJpegQuality(given), stored) << given;
    EXPECT_EQ(jpegQualityText(1.0), "100%");
    // A negative delay becomes 0. So does NaN, which needs care in the code: every comparison with
    // it is false, so a check for "less than zero" alone would let it through.
    const std::vector<std::pair<double, double>> delays{{-1, 0}, {notANumber, 0}, {0, 0}, {3, 3}};
    for (const auto& [given, stored] : delays)
        EXPECT_DOUBLE_EQ(storedCaptureDelay(given), stored) << given;
}

TEST(ScreenshotsPanelTest, TheDelayPickerStoresItsSecondsAndAnOddValueSelectsNone)
{
    PanelWorld world;
    // Seven seconds match no segment. The picker then selects none, shown as -1, instead of moving
    // to a neighbouring value that the user never chose.
    world.configure([](VantrelConfig& c) { c.screenshot.captureDelay = 7; });
    const auto panel = world.screenshots();
    SegmentedPicker* delay = ConfigRows::pickerOf(*rowTitled(*panel, QStringLiteral("Capture delay")));
    EXPECT_EQ(delay->selectedIndex(), -1);
    // The fourth segment stands for five seconds: the index is a position in the picker and not
    // the delay itself.
    QTest::mouseClick(delay->segments()[3], Qt::LeftButton);
    EXPECT_DOUBLE_EQ(world.model->config.get().screenshot.captureDelay, 5);
}

TEST(ScreenshotsPanelTest, TheFileNameIsStoredOnReturnOnFocusLossAndWhenThePanelGoes)
{
    PanelWorld world;
    auto panel = world.screenshots();
    // The panel is shown in this test, as it types into the field and depends on when the edit
    // ends.
    panel->show();
    QLineEdit& field = panel->filenameField();
    // The placeholders are plain text in the field; they are not filled in while the template is
    // edited.
    EXPECT_EQ(field.text(), QStringLiteral("Tervalin Screenshot ${date} at ${time}"));
    // Selecting everything first makes the typed text replace the template instead of adding to
    // it.
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("  shot ${time} "));
    EXPECT_EQ(world.model->config.get().screenshot.filenameTemplate, "Tervalin Screenshot ${date} at ${time}")
        << "typing alone writes nothing";
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(world.model->config.get().screenshot.filenameTemplate, "  shot ${time} ") << "blanks are kept";

    field.clear();
    // A name of nothing but blanks is of no use as a template, so Return stores the default
    // instead. Blanks around other text, as in the case above, are part of the name and stay.
    QTest::keyClicks(&field, QStringLiteral("   "));
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(world.model->config.get().screenshot.filenameTemplate, "Tervalin Screenshot ${date} at ${time}");
    EXPECT_EQ(field.text(), QStringLiteral("   ")) << "the draft stays as typed";

    // Going to another section while typing: nothing loses the focus.
    field.clear();
    QTest::keyClicks(&field, QStringLiteral("Desk ${date}"));
    // Destroying the panel has to store the draft, because no Return and no loss of focus comes
    // first. The model belongs to the world and is still alive at this point. The field reference
    // dies with the panel and must not be used after it.
    panel.reset();
    EXPECT_EQ(world.model->config.get().screenshot.filenameTemplate, "Desk ${date}");
}

// Quitting while a name is being typed: the end is announced first, and the
// settings window goes after it, with the name the user typed.
TEST(ScreenshotsPanelTest, AFileNameTypedButNotCommittedIsSavedWhenTheApplicationEnds)
{
    PanelWorld world;
    auto panel = world.screenshots();
    panel->show();
    QLineEdit& field = panel->filenameField();
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("Quit ${date}"));
    // The end is announced while the text is still a draft. The panel goes only on the next line,
    // so its name reaches the model after the announcement.
    world.world.center.post(app::applicationWillTerminateNotification);
    panel.reset();
    // Read from the file and not from the model, since the model's memory is lost when the
    // application ends. The scheduler is not run in between, so a write left waiting there would
    // be missed.
    const auto saved = vantrel::core::decodeConfig(world.world.read(world.world.configURL));
    EXPECT_EQ(saved.screenshot.filenameTemplate, "Quit ${date}");
}

TEST(ScreenshotsPanelTest, TheHistoryCardEditsTheHistoryAndNotTheConfiguration)
{
    PanelWorld world;
    // Set before the panel is built, as a number that none of the picker's segments offers.
    world.history.kept = 70;
    const auto panel = world.screenshots();
    // A copy of the whole configuration, compared at the end to show that no edit of the history
    // reached it.
    const VantrelConfig before = world.model->config.get();
    EXPECT_TRUE(panel->historySwitch().isChecked());
    EXPECT_EQ(panel->historyLimitPicker().selectedIndex(), -1) << "70 is no segment";
    // The third segment stands for 100 entries, and the choice goes directly to the history's own
    // settings.
    QTest::mouseClick(panel->historyLimitPicker().segments()[2], Qt::LeftButton);
    EXPECT_EQ(world.history.kept, 100);
    QTest::mouseClick(&panel->historySwitch(), Qt::LeftButton);
    EXPECT_FALSE(world.history.enabled);
    // With the history off there is nothing to limit, so the row goes away. The limit itself is
    // kept, and shows as the third segment again once the history is back on.
    EXPECT_FALSE(panel->historyLimitRow().isVisibleTo(panel.get()));
    // Turned on from outside the panel, so the switch and the picker have to follow the history's
    // own notice of change.
    world.history.setEnabled(true);
    EXPECT_TRUE(panel->historySwitch().isChecked()) << "a change made elsewhere shows";
    EXPECT_EQ(panel->historyLimitPicker().selectedIndex(), 2);
    EXPECT_EQ(world.model->config.get(), before);
}

// --- File manager

// The context menu's three switches and the two of the desktop's display:
// no switch for what the file managers of Linux do by themselves (F2, Enter,
// Delete, Control-click).
TEST(FinderPanelTest, ThePlainSwitchesOnlyStoreTheirField)
{
    PanelWorld world;
    FinderPanelView panel(*world.model);
    EXPECT_EQ(panel.findChildren<ToggleSwitch*>().size(), 5u);
    QTest::mouseClick(&switchTitled(panel, QStringLiteral("Path entry")), Qt::LeftButton);
    // Lets any work for the desktop come up before the recorded calls are read, so the check below
    // does not look too early.
    world.run();
    // The whole section is compared with the defaults, with one field changed. A switch that also
    // touched a neighbouring field would show.
    VantrelConfig expected = VantrelConfig::defaults();
    expected.finder.addressBar = false;
    EXPECT_EQ(world.model->config.get().finder, expected.finder);
    // The panel may read the desktop's settings. If there are any calls, the first must be such a
    // read.
    EXPECT_TRUE(world.systemSettings.calls().empty() || world.systemSettings.calls().front().starts_with("read"));
}

TEST(FinderPanelTest, HiddenFilesFlipsTheDesktopAndRestartsTheFileManager)
{
    PanelWorld world;
    FinderPanelView panel(*world.model);
    // The panel's first reads are finished and then cleared, so the list checked below holds the
    // calls of the click alone.
    world.run();
    world.systemSettings.clearCalls();
    ToggleSwitch& hidden = switchTitled(panel, QStringLiteral("Show hidden files"));
    QTest::mouseClick(&hidden, Qt::LeftButton);
    // The configuration changes before the scheduler runs; the desktop follows only in the run
    // after it.
    EXPECT_TRUE(world.model->config.get().finder.showHidden) << "stored at once";
    world.run();
    EXPECT_TRUE(world.systemSettings.values().fileManagerShowsHiddenFiles);
    // The order counts: the setting is written before the restart, so the file manager comes up
    // with the new value. No further call is allowed.
    EXPECT_EQ(world.systemSettings.calls(),
              (std::vector<std::string>{"set fileManagerShowsHiddenFiles true", "restart fileManager"}));
    EXPECT_TRUE(hidden.isChecked());
    EXPECT_TRUE(panel.failureText().isEmpty());
}

TEST(FinderPanelTest, ARefusedOrMissingSettingReadsOffNamesTheReasonAndRestartsNothing)
{
    // Two ways to fail: a setting that exists but refuses to be written, and one that the desktop
    // does not have.
    struct Case {
        const char* name;
        bool missing;
    };
    for (const Case& entry : {Case{"refused", false}, Case{"missing", true}}) {
        PanelWorld world;
        // Arranged before the panel is built, so its first reading already meets the locked or
        // missing setting.
        if (entry.missing)
            world.systemSettings.setAvailable(platform::SystemSetting::fileManagerShowsHiddenFiles, false);
        else
            world.systemSettings.setLocked(platform::SystemSetting::fileManagerShowsHiddenFiles, true);
        FinderPanelView panel(*world.model);
        world.run();
        // A locked setting still looks usable, since the refusal shows only on writing. A missing
        // one is known beforehand, and its row is disabled.
        EXPECT_EQ(panel.hiddenRow().isEnabled(), !entry.missing) << entry.name;
        if (!entry.missing) {
            QTest::mouseClick(&switchTitled(panel, QStringLiteral("Show hidden files")), Qt::LeftButton);
            world.run();
        } else {
            // The disabled row takes no click, so the change is asked of the model directly. The
            // model must reach the same result as for a refused write.
            world.model->setShowHiddenFiles(true);
            world.run();
        }
        // The new value is stored first and taken back once the write has failed, so configuration
        // and switch agree with the desktop again.
        EXPECT_FALSE(world.model->config.get().finder.showHidden) << entry.name << ": the old value is back";
        EXPECT_FALSE(switchTitled(panel, QStringLiteral("Show hidden files")).isChecked()) << entry.name;
        EXPECT_FALSE(panel.failureText().isEmpty()) << entry.name;
        EXPECT_TRUE(panel.failureText().contains(QStringLiteral("hidden"), Qt::CaseInsensitive))
            << panel.failureText().toStdString();
        // Restarting the file manager disturbs the user, and without a changed setting it would
        // serve nothing.
        for (const std::string& call : world.systemSettings.calls())
            EXPECT_NE(call, "restart fileManager") << entry.name;
        // The failure concerns one setting; the row for file name extensions stays usable.
        EXPECT_TRUE(panel.extensionsRow().isEnabled()) << entry.name;
    }
}

// --- Appearance

TEST(AppearancePanelTest, SwatchesTintTheWindowAndSayTheirNames)
{
    PanelWorld world;
    world.configure([](VantrelConfig& c) { c.onboarding.completed = true; });
    // Chosen before the window is presented, so the window opens on this page and the panel can be
    // found in it.
    world.model->selectedSection.set(app::SettingsSection::appearance);
    app::SettingsWindow window{[](std::string_view, bool) {}};
    // The page as the application makes it.
    window.setPageFactory(app::SettingsSection::appearance,
                          [](app::VantrelSettingsModel& model) { return new AppearancePanelView(model); });
    // The window builds its page through the factory set above, so the panel is looked up only
    // after this call and a turn of the event loop.
    window.present(*world.model);
    QApplication::processEvents();
    auto* panel = window.findChild<AppearancePanelView*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->swatches().size(), 4u);
    const QStringList tips{QStringLiteral("Tervalin Blue"), QStringLiteral("Graphite"), QStringLiteral("Green"),
                           QStringLiteral("Amber")};
    for (std::size_t index = 0; index < 4; ++index)
        EXPECT_EQ(panel->swatches()[index]->toolTip(), tips[static_cast<qsizetype>(index)]);
    // The colour a swatch shows, at its middle.
    const auto shown = [](QAbstractButton* swatch) {
        return swatch->grab().toImage().pixelColor(swatch->rect().center()).rgb();
    };
    EXPECT_TRUE(panel->swatches()[0]->isChecked());
    EXPECT_EQ(window.tint().rgb(), shown(panel->swatches()[0]));

    QTest::mouseClick(panel->swatches()[2], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(world.model->config.get().appearance.accent, vantrel::core::VantrelAccent::green);
    EXPECT_EQ(window.tint().rgb(), shown(panel->swatches()[2])) << "the window takes the chosen swatch's colour";
    // Without this check the test would also pass if both swatches were painted in one colour and
    // the tint had never changed.
    EXPECT_NE(window.tint().rgb(), shown(panel->swatches()[0]));
    EXPECT_EQ(panel->palette().color(QPalette::Highlight), window.tint()) << "and so do the panel's controls";
    EXPECT_TRUE(panel->swatches()[2]->isChecked());
    EXPECT_FALSE(panel->swatches()[0]->isChecked());
    window.hide();
}

TEST(AppearancePanelTest, SoundsPlayTheSetsSampleWhenTurnedOnAndOnPreviewOnly)
{
    PanelWorld world;
    // Sounds are off and the set is not the one chosen later, so turning them on and changing the
    // set are both real changes. The window controls are set too, to see at the end that they are
    // left alone.
    world.configure([](VantrelConfig& c) {
        c.appearance.sounds.enabled = false;
        c.appearance.sounds.set = vantrel::core::VantrelSoundSet::minimal;
        c.appearance.windowControls = vantrel::core::WindowControlsPlacement::right;
    });
    const VantrelConfig before = world.model->config.get();
    AppearancePanelView panel(*world.model);
    QTest::mouseClick(&panel.previewButton(), Qt::LeftButton);
    // The sound is looked for only after a run of the scheduler. The sample named for this set is
    // "Pop".
    world.run();
    EXPECT_EQ(world.world.sounds.played(), std::vector<std::string>{"Pop"}) << "Preview plays with sounds off";
    // Cleared after each step that plays, so the next check counts only the sounds of its own
    // step.
    world.world.sounds.clearPlayed();

    ToggleSwitch& sounds = switchTitled(panel, QStringLiteral("Tervalin event sounds"));
    QTest::mouseClick(&sounds, Qt::LeftButton);
    world.run();
    EXPECT_TRUE(world.model->config.get().appearance.sounds.enabled);
    EXPECT_EQ(world.world.sounds.played(), std::vector<std::string>{"Pop"});
    world.world.sounds.clearPlayed();
    QTest::mouseClick(&sounds, Qt::LeftButton);
    world.run();
    EXPECT_TRUE(world.world.sounds.played().empty()) << "turning them off plays nothing";

    // Takes the first segmented picker found in the panel and uses it as the one for the sound
    // set. A picker placed before it would be taken instead.
    auto* set = panel.findChild<SegmentedPicker*>();
    ASSERT_NE(set, nullptr);
    QTest::mouseClick(set->segments()[0], Qt::LeftButton);
    world.run();
    EXPECT_EQ(world.model->config.get().appearance.sounds.set, vantrel::core::VantrelSoundSet::windowsSoft);
    EXPECT_TRUE(world.world.sounds.played().empty()) << "choosing a set plays nothing";
    // Preview must use the set chosen a moment ago: "Glass" belongs to it, where the former set
    // gave "Pop".
    QTest::mouseClick(&panel.previewButton(), Qt::LeftButton);
    world.run();
    EXPECT_EQ(world.world.sounds.played(), std::vector<std::string>{"Glass"});

    // The cursor and the window controls share the appearance section with the sounds, so edits to
    // the sounds must carry them over unchanged.
    EXPECT_EQ(world.model->config.get().appearance.cursor, before.appearance.cursor);
    EXPECT_EQ(world.model->config.get().appearance.windowControls, vantrel::core::WindowControlsPlacement::right);
}

} // namespace
} // namespace tervalin::settings
