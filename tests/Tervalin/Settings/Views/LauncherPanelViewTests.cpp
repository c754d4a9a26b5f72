// SPDX-License-Identifier: GPL-3.0-or-later
// The Launcher panel, its trigger sheet and its app views, on the settings
// model with a catalogue in memory and simulated key monitors; and the
// application's own modifier monitor on Qt's key events.
#include "MemoryLauncherApps.h"
#include "Support/AppWorld.h"

#include "Tervalin/Settings/LauncherPanelApps.h"
#include "Tervalin/Settings/LauncherTriggerCapture.h"
#include "Tervalin/Settings/Views/ConfigRows.h"
#include "Tervalin/Settings/Views/LauncherAppViews.h"
#include "Tervalin/Settings/Views/LauncherPanelView.h"
#include "Tervalin/Settings/Views/LauncherTriggerCaptureSheet.h"
#include "Tervalin/Settings/Views/PanelTitleRow.h"

#include "Platform/Input/InputEventFlags.h"
#include "Platform/UI/QtKeyDownMonitors.h"
#include "Platform/UI/sim/SimKeyDownMonitors.h"
#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"
#include "VantrelDesign/SettingRow.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tervalin::settings {
namespace {

using app::LauncherAppRecord;
using vantrel::core::KeyboardEventFlags;
using vantrel::core::KeyboardHotKey;
using vantrel::core::KeyboardModifiers;
using vantrel::core::LauncherTriggerMode;
using vantrel::core::VantrelConfig;

using testing::MemoryLauncherApps;

// Checks how a launcher trigger is recorded, saved and shown, and how the Launcher panel turns the
// catalogue and configuration into strips, rows and clicks. The capture rules are tested first on
// a bare LauncherTriggerCapture, then through the sheet, fed by simulated monitors, and the last
// test sends real Qt key events to the Qt monitors. The panel tests build a LauncherWorld, whose
// model holds a catalogue of thirty numbered records, and build a panel on it. They change the
// configuration or click a widget, let the event loop run where the panel rebuilds its widgets,
// then compare the widgets with the model's configuration.
LauncherAppRecord record(int number, bool bundle = true)
{
    // Id, name, identifier and path all follow from the number, so a test can name an entry by
    // number alone: 3 gives app3.desktop, "App 3" and /usr/share/applications/app3.desktop.
    const std::string id = "app" + std::to_string(number) + ".desktop";
    return {id, "App " + std::to_string(number),
            bundle ? std::optional<std::string>("org.example.app" + std::to_string(number)) : std::nullopt,
            "/usr/share/applications/" + id};
}

struct LauncherWorld {
    LauncherWorld()
    {
        std::vector<LauncherAppRecord> catalogue;
        // Thirty entries exceed the 24 rows that the search shows, and the numbering lets one
        // prefix match several names. Number 3 is the one entry without an identifier, which the
        // path test relies on.
        for (int number = 1; number <= 30; ++number)
            catalogue.push_back(record(number, number != 3));
        // The catalogue goes straight into the model, so a panel built afterwards finds it there
        // without a scan.
        model->launcherApps.set(catalogue);
    }
    // Changes a copy of the whole configuration and hands it back through updateConfig, the path
    // by which the model takes a new configuration. Fields that the change leaves alone keep their
    // current values.
    void configure(const std::function<void(VantrelConfig&)>& change)
    {
        VantrelConfig changed = model->config.get();
        change(changed);
        model->updateConfig(std::move(changed));
    }
    // The recording callback captures this world, so the world must outlive the panel. The tests
    // declare the world first, and the panel is then destroyed before it.
    std::unique_ptr<LauncherPanelView> panel()
    {
        return std::make_unique<LauncherPanelView>(LauncherPanelView::Environment{
            *model, monitors, apps, {}, [this](bool on) { recording.push_back(on); }});
    }

    // The order of the members matters: the model is made from world, and apps is built on *model,
    // so each must stand after what it uses. Destruction runs the other way round.
    app::testing::AppWorld world;
    std::unique_ptr<app::VantrelSettingsModel> model = world.makeModel();
    platform::SimKeyDownMonitors monitors;
    MemoryLauncherApps apps{*model};
    // Every value the panel passes to its recording callback, in order. One opening and closing of
    // the sheet gives true, then false.
    std::vector<bool> recording;
};

// --- The trigger's rules

TEST(LauncherTriggerCaptureTest, OnlyALoneModifierOrAChordWithModifiersIsRecorded)
{
    using Step = std::function<void(LauncherTriggerCapture&)>;
    // Modifiers are a sum of bits. In the cases below 1 is Shift, 2 Control, 4 Option and 8
    // Command, so 6 means Control and Option held together.
    const auto down = [](std::uint16_t key, std::int64_t modifiers) {
        return Step([=](LauncherTriggerCapture& c) { c.keyDown(key, {modifiers}); });
    };
    // Reports the full set held after a change, not the key that changed. held(2) then held(6) is
    // Control staying down while Option joins it, and held(0) is the release of everything.
    const auto held = [](std::int64_t modifiers) {
        return Step([=](LauncherTriggerCapture& c) { c.modifiersChanged({modifiers}); });
    };
    // Steps run in order on a fresh capture; mode and caps are what it must hold after the last
    // one.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        LauncherTriggerMode mode;
        std::vector<std::string> caps;
    };
    // A lone modifier is recorded as it goes down, and a second one does not replace it: held(2),
    // held(6) stays Ctrl. Releases must not count as new presses: after the chord 49 with 6,
    // held(2) leaves one modifier down, yet the chord stays. Once held(0) has been reported, a new
    // lone modifier counts again, so held(1) then records Shift.
    const std::vector<Case> cases{
        {"command then space", {held(8), down(49, 8), held(0)}, LauncherTriggerMode::hotKey, {"Super", "Space"}},
        {"shift alone", {held(1), held(0)}, LauncherTriggerMode::modifierOnly, {"Shift"}},
        {"control then option", {held(2), held(6)}, LauncherTriggerMode::modifierOnly, {"Ctrl"}},
        {"keys without modifiers", {down(0, 0), down(36, 0), down(53, 0)}, LauncherTriggerMode::modifierOnly, {"Super"}},
        {"control option space, released one by one", {held(2), held(6), down(49, 6), held(2), held(0)},
         LauncherTriggerMode::hotKey, {"Ctrl", "Alt", "Space"}},
        {"shift after all were released", {held(2), held(6), held(0), held(1)}, LauncherTriggerMode::modifierOnly,
         {"Shift"}},
        {"use Super after a chord", {down(49, 6), Step([](LauncherTriggerCapture& c) { c.useCommand(); })},
         LauncherTriggerMode::modifierOnly, {"Super"}},
    };
    for (const Case& entry : cases) {
        // Each case starts from the default configuration, whose trigger is Super alone. That is
        // why the keys without modifiers are expected to leave Super in place.
        LauncherTriggerCapture capture = LauncherTriggerCapture::from(vantrel::core::LauncherConfig{});
        for (const Step& step : entry.steps)
            step(capture);
        EXPECT_EQ(capture.mode, entry.mode) << entry.name;
        EXPECT_EQ(capture.displayKeys(), entry.caps) << entry.name;
    }
}

// The launcher configuration keeps a chord and a lone modifier side by side, with the mode
// choosing between them. Saving one must leave the other as it was.
TEST(LauncherTriggerCaptureTest, SaveWritesOnlyTheFieldOfTheCurrentMode)
{
    vantrel::core::LauncherConfig launcher;
    launcher.triggerMode = LauncherTriggerMode::hotKey;
    launcher.triggerHotKey = {0, {8}};
    LauncherTriggerCapture capture = LauncherTriggerCapture::from(launcher);
    // The capture was loaded with a chord, and one modifier held alone is enough to turn it to the
    // modifier-only mode.
    capture.modifiersChanged(KeyboardModifiers::shift());
    capture.saveInto(launcher);
    EXPECT_EQ(launcher.triggerMode, LauncherTriggerMode::modifierOnly);
    EXPECT_EQ(launcher.triggerModifier, KeyboardModifiers::shift());
    EXPECT_EQ(launcher.triggerHotKey, (KeyboardHotKey{0, {8}})) << "the chord stays";

    // A key with modifiers turns the capture back to the chord mode. The report that follows, with
    // the same two modifiers still held, must not undo it.
    capture.keyDown(49, {6});
    capture.modifiersChanged(KeyboardModifiers{6});
    // The capture recorded Shift earlier, so the configuration is given another modifier here. A
    // save that wrote both fields would put Shift over it, and the last check would fail.
    launcher.triggerModifier = KeyboardModifiers::option();
    capture.saveInto(launcher);
    EXPECT_EQ(launcher.triggerHotKey, (KeyboardHotKey{49, {6}}));
    EXPECT_EQ(launcher.triggerModifier, KeyboardModifiers::option()) << "the lone modifier stays";
}

// --- The sheet

TEST(LauncherTriggerSheetTest, TheSheetLoadsTheSavedTriggerConsumesEveryKeyAndSavesOnClickOnly)
{
    LauncherWorld world;
    world.configure([](VantrelConfig& c) {
        c.launcher.triggerMode = LauncherTriggerMode::hotKey;
        c.launcher.triggerHotKey = {49, {6}};
    });
    const auto panel = world.panel();
    EXPECT_EQ(panel->triggerKeys(), (QStringList{QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Space")}));
    // The click returns with the sheet already open, so the panel must not run the sheet in a
    // blocking loop of its own.
    QTest::mouseClick(&panel->changeTriggerButton(), Qt::LeftButton);
    LauncherTriggerCaptureSheet* sheet = panel->triggerSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->shownKeys(), panel->triggerKeys());
    EXPECT_EQ(sheet->modeText(), QStringLiteral("Shortcut chord"));
    EXPECT_EQ(world.recording, std::vector<bool>{true});

    // The simulated monitors return whether the event was consumed. The modifier is recorded as it
    // goes down, before the release below.
    EXPECT_TRUE(world.monitors.changeModifiers(KeyboardEventFlags::command));
    EXPECT_EQ(sheet->shownKeys(), QStringList{QStringLiteral("Super")});
    EXPECT_EQ(sheet->modeText(), QStringLiteral("Modifier-only trigger"));
    EXPECT_TRUE(world.monitors.changeModifiers(0));
    // Return without a modifier is no valid trigger, but it must be consumed all the same;
    // otherwise it could reach a button of the sheet.
    EXPECT_TRUE(world.monitors.press({vantrel::core::KeyCode::returnKey, 0, std::nullopt})) << "consumed";
    EXPECT_TRUE(world.monitors.press({vantrel::core::KeyCode::escape, 0, std::nullopt}));
    EXPECT_EQ(panel->triggerSheet(), sheet) << "neither Return nor Escape ends the sheet";
    EXPECT_EQ(sheet->capture().mode, LauncherTriggerMode::modifierOnly);
    EXPECT_EQ(panel->triggerKeys(), (QStringList{QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Space")}))
        << "the panel shows the saved trigger only";

    QTest::mouseClick(&sheet->saveButton(), Qt::LeftButton);
    EXPECT_EQ(panel->triggerSheet(), nullptr);
    EXPECT_EQ(world.model->config.get().launcher.triggerMode, LauncherTriggerMode::modifierOnly);
    EXPECT_EQ(world.model->config.get().launcher.triggerModifier, KeyboardModifiers::command());
    // The chord stored at the start is still there, because the save in modifier-only mode leaves
    // that field alone.
    EXPECT_EQ(world.model->config.get().launcher.triggerHotKey, (KeyboardHotKey{49, {6}}));
    EXPECT_EQ(panel->triggerKeys(), QStringList{QStringLiteral("Super")});
    // The panel drops its sheet on the click itself, but the callback's false and the end of the
    // monitors are checked only after the event loop has had a turn.
    QApplication::processEvents();
    EXPECT_EQ(world.recording, (std::vector<bool>{true, false}));
    // Monitors left behind would go on consuming keys after the sheet is gone, so both kinds must
    // be down to zero.
    EXPECT_EQ(world.monitors.monitorCount(), 0u);
    EXPECT_EQ(world.monitors.modifierMonitorCount(), 0u);

    // Cancel writes nothing.
    panel->showTriggerSheet();
    // Control with Space is a valid chord, so the capture now differs from the stored trigger and
    // Cancel has something to discard.
    world.monitors.press({vantrel::core::KeyCode::space, KeyboardEventFlags::control, std::nullopt});
    QTest::mouseClick(&panel->triggerSheet()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(world.model->config.get().launcher.triggerMode, LauncherTriggerMode::modifierOnly);
}

// --- The panel and its app views

TEST(LauncherPanelTest, StripsShowTheCataloguedPinsAndRecentsUpToSixTiles)
{
    LauncherWorld world;
    world.configure([](VantrelConfig& c) {
        // Eight pins, of which gone.desktop is not in the catalogue. Unknown pins are dropped
        // before the cut to six: cutting first would leave five tiles, while this order shows app1
        // to app6 and leaves app7 out.
        c.launcher.pinned = {"app1.desktop", "gone.desktop", "app2.desktop", "app3.desktop", "app4.desktop",
                             "app5.desktop", "app6.desktop", "app7.desktop"};
        c.launcher.recent = {};
    });
    const auto panel = world.panel();
    ASSERT_EQ(panel->strips().size(), 1u) << "no recent apps: no Recent strip";
    EXPECT_EQ(panel->strips()[0]->findChildren<LauncherAppTile*>().size(), 6u);
    EXPECT_EQ(panel->strips()[0]->findChildren<LauncherAppTile*>()[0]->app().id, "app1.desktop");

    world.configure([](VantrelConfig& c) { c.launcher.recent = {"app9.desktop"}; });
    QApplication::processEvents();
    ASSERT_EQ(panel->strips().size(), 2u);
    // The switch is found by its position, as the fifth setting row of the panel. A row added
    // before it moves the index, and the click would then change another setting.
    QTest::mouseClick(ConfigRows::switchOf(*panel->findChildren<vantrel::design::SettingRow*>()[4]), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(world.model->config.get().launcher.showRecents);
    EXPECT_EQ(panel->strips().size(), 1u);
    // Hiding the recent apps leaves their list stored, so they can come back with the switch.
    EXPECT_EQ(world.model->config.get().launcher.recent, std::vector<std::string>{"app9.desktop"});

    world.configure([](VantrelConfig& c) { c.launcher.pinned = {"gone.desktop"}; });
    QApplication::processEvents();
    EXPECT_TRUE(panel->strips().empty()) << "no catalogued pin: no strip, no title";
}

TEST(LauncherPanelTest, TheSearchListsAtMost24AndOnlyWhileAppSearchIsOn)
{
    LauncherWorld world;
    const auto panel = world.panel();
    EXPECT_EQ(panel->rows().size(), 24u);
    // The typed text narrows the rows after the event loop has run, so the count is read only
    // then.
    QTest::keyClicks(&panel->searchField(), QStringLiteral("App 2"));
    QApplication::processEvents();
    EXPECT_EQ(panel->rows().size(), 11u) << "App 2 and App 20 to 29";
    world.configure([](VantrelConfig& c) { c.launcher.searchApps = false; });
    QApplication::processEvents();
    EXPECT_TRUE(panel->rows().empty());
    // The panel is never shown in this test, so isVisible would be false for every child.
    // isVisibleTo asks whether the field would show if the panel did.
    EXPECT_TRUE(panel->searchField().isVisibleTo(panel.get()));
    // Two clicks must give exactly two scans, so building the panel and typing a search must not
    // scan by themselves.
    QTest::mouseClick(&panel->titleRow().button(), Qt::LeftButton);
    QTest::mouseClick(&panel->titleRow().button(), Qt::LeftButton);
    EXPECT_EQ(world.apps.refreshes, 2) << "each Refresh scans again";
}

// The lists hold pointers to widgets, so equal lists mean that the same widgets are still there,
// not new ones with equal content.
TEST(LauncherPanelTest, OnlyAChangeOfWhatTheyShowRebuildsTheStripsAndRows)
{
    LauncherWorld world;
    const auto panel = world.panel();
    const auto rows = panel->rows();
    const auto strips = panel->strips();
    world.configure([](VantrelConfig& c) { c.tray.clockFlyout = !c.tray.clockFlyout; });
    // This field belongs to the launcher's own section but shows in neither strips nor rows.
    // Rebuilding on any change of that section would therefore be too coarse.
    world.configure([](VantrelConfig& c) { c.launcher.searchFiles = !c.launcher.searchFiles; });
    QApplication::processEvents();
    EXPECT_EQ(panel->rows(), rows);
    EXPECT_EQ(panel->strips(), strips);
}

TEST(LauncherPanelTest, PinAndUnpinRemoveEveryCopyAndOpenOpens)
{
    LauncherWorld world;
    // The same app is pinned twice, so unpinning must remove both entries and leave app2.desktop
    // alone.
    world.configure([](VantrelConfig& c) { c.launcher.pinned = {"app1.desktop", "app2.desktop", "app1.desktop"}; });
    const auto panel = world.panel();
    QTest::keyClicks(&panel->searchField(), QStringLiteral("App 1"));
    QApplication::processEvents();
    LauncherAppRow* row = panel->rows().front();
    ASSERT_EQ(row->app().id, "app1.desktop");
    // The symbol tells what the button will do: pin.slash on a pinned app, pin on one that is not.
    EXPECT_EQ(row->pinButton().property("symbolName").toString(), QStringLiteral("pin.slash"));
    QTest::mouseClick(&row->pinButton(), Qt::LeftButton);
    EXPECT_EQ(world.model->config.get().launcher.pinned, std::vector<std::string>{"app2.desktop"});
    QApplication::processEvents();
    // The row is fetched again after the event loop, because a change of the pins may replace the
    // rows and leave the old pointer dangling.
    row = panel->rows().front();
    EXPECT_EQ(row->pinButton().property("symbolName").toString(), QStringLiteral("pin"));
    // A new pin goes to the end of the list, so app1 now stands after app2.
    QTest::mouseClick(&row->pinButton(), Qt::LeftButton);
    EXPECT_EQ(world.model->config.get().launcher.pinned, (std::vector<std::string>{"app2.desktop", "app1.desktop"}));
    QApplication::processEvents();
    QTest::mouseClick(&panel->rows().front()->openButton(), Qt::LeftButton);
    EXPECT_EQ(world.apps.opened, std::vector<std::string>{"app1.desktop"});

    // The tile: a click opens, its menu unpins.
    LauncherAppTile* tile = panel->strips()[0]->findChildren<LauncherAppTile*>()[1];
    ASSERT_EQ(tile->app().id, "app1.desktop");
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(world.apps.opened.size(), 2u);
    // The menu is built without being popped up, so its action can be triggered here without a
    // menu waiting for input.
    QMenu* menu = tile->makeMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Unpin"));
    menu->actions()[0]->trigger();
    EXPECT_EQ(world.model->config.get().launcher.pinned, std::vector<std::string>{"app2.desktop"});
}

TEST(LauncherPanelTest, AnAppWithoutAnIdentifierShowsItsPath)
{
    LauncherWorld world;
    const auto panel = world.panel();
    // The text matches App 3 and App 30. The first row is App 3, the record made without an
    // identifier.
    QTest::keyClicks(&panel->searchField(), QStringLiteral("App 3"));
    QApplication::processEvents();
    ASSERT_FALSE(panel->rows().empty());
    EXPECT_EQ(panel->rows().front()->detailText(), QStringLiteral("/usr/share/applications/app3.desktop"));
    // The key is added to the text already in the field, which makes the search "App 30", a record
    // with an identifier.
    QTest::keyClicks(&panel->searchField(), QStringLiteral("0"));
    QApplication::processEvents();
    EXPECT_EQ(panel->rows().front()->detailText(), QStringLiteral("org.example.app30"));
}

// --- Qt's modifier changes

TEST(QtModifierMonitorTest, PressesAndReleasesOfModifierKeysReportTheHeldSetSuperBeingCommand)
{
    platform::QtKeyDownMonitors monitors;
    QLineEdit field;
    std::vector<std::uint64_t> changes;
    platform::Subscription monitor = monitors.addModifierMonitor([&](const platform::ModifierChangeEvent& change) {
        changes.push_back(change.modifierFlags);
        return true;
    });
    using platform::InputEventFlags;
    // The modifiers given to QTest are those that a key event carries, and these lag behind the
    // key itself: the press of Super carries none, and the press of Shift carries Meta alone. The
    // monitor has to add the pressed key to reach command, then command with shift.
    QTest::keyPress(&field, Qt::Key_Super_L);
    QTest::keyPress(&field, Qt::Key_Shift, Qt::MetaModifier);
    // On a release the event still carries the released key, so the monitor has to take it out:
    // Meta with Shift gives command here, and Meta alone gives 0 on the next line.
    QTest::keyRelease(&field, Qt::Key_Shift, Qt::MetaModifier | Qt::ShiftModifier);
    QTest::keyRelease(&field, Qt::Key_Super_L, Qt::MetaModifier);
    EXPECT_EQ(changes, (std::vector<std::uint64_t>{InputEventFlags::command,
                                                   InputEventFlags::command | InputEventFlags::shift,
                                                   InputEventFlags::command, 0}));
    QTest::keyClick(&field, Qt::Key_A);
    EXPECT_EQ(changes.size(), 4u) << "a plain key changes no modifier";
}

} // namespace
} // namespace tervalin::settings
