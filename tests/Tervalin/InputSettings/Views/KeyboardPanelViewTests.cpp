// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyboardViewWorld.h"

#include "Tervalin/InputSettings/KeyboardPanelTexts.h"
#include "Tervalin/InputSettings/Views/CustomChordEditorSheet.h"
#include "Tervalin/InputSettings/Views/KeyboardExceptionRow.h"
#include "Tervalin/InputSettings/Views/KeyboardKeyCaps.h"
#include "Tervalin/InputSettings/Views/KeyboardModeSelector.h"
#include "Tervalin/InputSettings/Views/KeyboardTestFieldCard.h"
#include "Tervalin/InputSettings/Views/KillSwitchCaptureSheet.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tervalin::input_settings {
namespace {

using namespace testing;
using vantrel::core::AppKeyboardPolicy;
using vantrel::core::KeyboardChordID;
using vantrel::core::KeyboardMode;
using vantrel::core::VantrelConfig;

// Checks the keyboard panel in both directions: configuration and desktop changes must show in its
// header, rows and mode selector, and its controls must write back through the model.
// KeyboardViewWorld stands behind every case, with the configuration, the installed applications,
// the application chooser and the key monitors. Changes made with w.change() are visible in the
// panel at once, while changes of the installed applications need the scheduler to run first. The
// later cases follow the sheets the panel opens and the monitors held by the test field and the
// kill-switch sheet.
class KeyboardPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing the profiles leaves only the built-in exclusions to produce exception rows, and
        // those need an installed application. With the two installs below, every case starts with
        // exactly two rows.
        w.change([](VantrelConfig& config) {
            config.windowsMode = true;
            config.keyboard.appProfiles = {};
        });
        w.applications.install("org.gnome.Terminal", "GNOME Terminal");
        w.applications.install("kitty", "kitty");
    }

    // Gives the identifiers in the order the panel shows its rows, so a comparison checks the
    // sorting as well as the contents.
    std::vector<std::string> rowIDs(const KeyboardPanelView& panel) const
    {
        std::vector<std::string> ids;
        for (const KeyboardExceptionRow* row : panel.exceptionRows())
            ids.push_back(row->row().bundleID);
        return ids;
    }

    KeyboardViewWorld w;
};

TEST_F(KeyboardPanelTest, ShowsTheFourteenPartsInOrder)
{
    KeyboardPanelView panel(w.environment());
    const std::vector<QWidget*> children = panel.children();
    ASSERT_EQ(children.size(), 14u);
    std::vector<QString> labels;
    for (QWidget* child : children) {
        if (auto* label = qobject_cast<KeyboardSectionLabel*>(child)) {
            labels.push_back(label->text());
            // Only the first label starts flush with the top; each later one keeps a gap of 26
            // above it to set its section apart.
            EXPECT_EQ(label->isFirst(), label->text() == "MODE");
            EXPECT_EQ(label->contentsMargins().top(), label->isFirst() ? 0 : 26);
        }
    }
    EXPECT_EQ(labels, (std::vector<QString>{"MODE", "SHORTCUTS", "SYSTEM SHORTCUTS", "APP EXCEPTIONS", "TRY IT",
                                            "SAFETY"}));
    // The fourteen parts are six labels, at 1, 3, 5, 7, 10 and 12, and eight others. The
    // exceptions section has two parts after its label, the card and a note, which is why the
    // labels stop alternating at 9.
    EXPECT_EQ(children[0]->objectName(), "keyboardHeader");
    EXPECT_EQ(children[2], &panel.modeSelector());
    EXPECT_EQ(children[4]->objectName(), "keyboardShortcutsCard");
    EXPECT_EQ(children[6]->objectName(), "keyboardSystemCard");
    EXPECT_EQ(children[8]->objectName(), "keyboardExceptionsCard");
    EXPECT_TRUE(qobject_cast<QLabel*>(children[9])->text().startsWith("In these apps, Ctrl and Super keep"));
    EXPECT_EQ(children[11], &panel.testField());
    EXPECT_EQ(children[13]->objectName(), "keyboardPanicCard");
    // The shortcuts card holds six chord rows and five dividers.
    EXPECT_EQ(children[4]->findChildren<QWidget*>(QStringLiteral("keyboardChordRow")).size(), 6);
    // Dividers stand only between rows, so there is one fewer than there are chord rows.
    EXPECT_EQ(children[4]->findChildren<QWidget*>(QStringLiteral("keyboardDivider")).size(), 5);
    EXPECT_EQ(panel.killSwitchCaps().keys(), (QStringList{"Ctrl", "Alt", "Super", "Esc"}));
    EXPECT_EQ(panel.killSwitchEditButton().toolTip(), "Change kill-switch");
}

TEST_F(KeyboardPanelTest, HeaderStatusAndExceptionRowsFollowTheConfigurationAndTheDesktop)
{
    KeyboardPanelView panel(w.environment());
    // Of the built-in exclusions only the installed ones are listed.
    EXPECT_EQ(rowIDs(panel), (std::vector<std::string>{"kitty", "org.gnome.Terminal"}));
    EXPECT_EQ(panel.headerStatus(), "2 app exceptions");

    w.applications.uninstall("kitty");
    // The panel hears of an installed or removed application through the scheduler, so the rows
    // and the count are stale until it has run.
    w.world.scheduler.runUntilIdle();
    EXPECT_EQ(panel.headerStatus(), "1 app exception");
    w.applications.uninstall("org.gnome.Terminal");
    w.world.scheduler.runUntilIdle();
    EXPECT_EQ(panel.headerStatus(), "0 app exceptions");
    EXPECT_TRUE(panel.exceptionRows().empty());
    // The panel itself is never shown here, so isVisible() would be false. isVisibleTo() asks
    // whether the button would appear if the panel did, which must hold even with an empty list.
    EXPECT_TRUE(panel.addAppButton().isVisibleTo(&panel));

    w.applications.install("org.gnome.Terminal", "GNOME Terminal");
    w.world.scheduler.runUntilIdle();
    w.change([](VantrelConfig& config) {
        // These two are not built-in exclusions. They get a row because they have a profile, and
        // neither was installed first.
        config.keyboard.appProfiles["zed"] = {AppKeyboardPolicy::windows, {}};
        config.keyboard.appProfiles["blender"] = {AppKeyboardPolicy::custom, {}};
    });
    // Built-in exclusions come first and the user's own follow in order of identifier. Sorting all
    // three together would have put blender ahead of the terminal.
    EXPECT_EQ(rowIDs(panel), (std::vector<std::string>{"org.gnome.Terminal", "blender", "zed"}));
    const auto rows = panel.exceptionRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0]->showsRecommendedBadge());
    EXPECT_FALSE(rows[1]->showsRecommendedBadge());
    // The terminal has no stored profile, and its menu still shows the policy that a built-in
    // exclusion gets by default.
    EXPECT_EQ(rows[0]->menu().policy(), AppKeyboardPolicy::native);
    EXPECT_EQ(rows[1]->menu().policy(), AppKeyboardPolicy::custom);
    EXPECT_EQ(rows[2]->menu().policy(), AppKeyboardPolicy::windows);
    // The prompt is green on Terminal only; other badges draw a symbol.
    EXPECT_EQ(rows[0]->icon().promptColor(),
              vantrel::design::toQColor(vantrel::design::VantrelDesignToken::Color::success));
    EXPECT_EQ(rows[1]->icon().symbolName(), "shippingbox");
    EXPECT_EQ(rows[2]->icon().symbolName(), "app.badge");

    w.change([](VantrelConfig& config) { config.keyboard.mode = KeyboardMode::swap; });
    // The count of exceptions appears only in smart mode. The other modes put their own name in
    // its place, and the check mark disappears with swap.
    EXPECT_EQ(panel.headerStatus(), "Full Ctrl-Super swap");
    EXPECT_EQ(panel.modeSelector().mode(), KeyboardMode::swap);
    EXPECT_FALSE(panel.modeSelector().showsCheckMark());
    // Full swap makes Ctrl+V the clipboard's Super+V: said under the mode.
    const auto* conflicts = panel.findChild<QLabel*>(QStringLiteral("keyboardHotKeyConflicts"));
    ASSERT_NE(conflicts, nullptr);
    EXPECT_TRUE(conflicts->isVisibleTo(&panel));
    EXPECT_TRUE(conflicts->text().contains("Super+V is also what Ctrl+V becomes in Full swap.")) << conflicts->text().toStdString();
    w.change([](VantrelConfig& config) { config.keyboard.mode = KeyboardMode::off; });
    EXPECT_EQ(panel.headerStatus(), "Keyboard remap off");
    EXPECT_FALSE(conflicts->isVisibleTo(&panel));
    w.change([](VantrelConfig& config) { config.keyboard.mode = KeyboardMode::smart; });
    EXPECT_TRUE(panel.modeSelector().showsCheckMark());
    // Changing the mode leaves the profiles alone, so the same three exceptions are counted on
    // return.
    EXPECT_EQ(panel.headerStatus(), "3 app exceptions");
}

TEST_F(KeyboardPanelTest, ControlsWriteOneFieldThroughTheModel)
{
    w.change([](VantrelConfig& config) {
        // Paste and cut are stored in this order, and copy is left without a rule, to show where a
        // new rule goes.
        config.keyboard.globalChords = {{KeyboardChordID::paste, false}, {KeyboardChordID::cut, false}};
    });
    KeyboardPanelView panel(w.environment());
    EXPECT_TRUE(panel.chordSwitch(KeyboardChordID::copy).isChecked()) << "no rule: on";
    EXPECT_FALSE(panel.chordSwitch(KeyboardChordID::paste).isChecked());

    QTest::mouseClick(&panel.chordSwitch(KeyboardChordID::copy), Qt::LeftButton);
    // A chord without a rule is on, so the click has to store an explicit false. The new rule goes
    // to the end and the existing ones keep their places.
    EXPECT_EQ(w.config().keyboard.globalChords,
              (std::vector<vantrel::core::KeyboardChordRule>{
                  {KeyboardChordID::paste, false}, {KeyboardChordID::cut, false}, {KeyboardChordID::copy, false}}));
    EXPECT_FALSE(panel.chordSwitch(KeyboardChordID::copy).isChecked());

    // Comparing whole configurations catches a control that writes anything besides its own field.
    // The snapshot is carried along, so the next comparison expects the new mode together with the
    // next change.
    VantrelConfig before = w.config();
    QTest::mouseClick(&panel.modeSelector().segment(KeyboardMode::swap), Qt::LeftButton);
    before.keyboard.mode = KeyboardMode::swap;
    EXPECT_EQ(w.config(), before) << "only the mode changed";

    QTest::mouseClick(&panel.controlAltDeleteSwitch(), Qt::LeftButton);
    before.keyboard.controlAltDeleteOpensActivityMonitor = false;
    EXPECT_EQ(w.config(), before);

    QTest::mouseClick(&panel.addAppButton(), Qt::LeftButton);
    // The chooser only records the request. Calling its pending callback below plays the part of
    // the user picking an application.
    ASSERT_EQ(w.chooser.requests.size(), 1u);
    EXPECT_EQ(w.chooser.requests[0].title, "Choose an app");
    EXPECT_EQ(w.chooser.requests[0].prompt, "Add Exception");
    w.chooser.pending("org.example.Editor");
    // An added application starts with the native policy, meaning that its shortcuts are left as
    // they are until the user chooses otherwise.
    EXPECT_EQ(w.config().keyboard.appProfiles.at("org.example.Editor").policy, AppKeyboardPolicy::native);
    EXPECT_EQ(rowIDs(panel).back(), "org.example.Editor");
}

// Finds an entry by its exact title and returns null when there is none, which the cases use to
// prove that an entry is missing. Where the result is triggered directly, the entry has to exist.
QAction* menuItem(KeyboardExceptionRow& row, const QString& title)
{
    for (QAction* action : row.menu().menu()->actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

TEST_F(KeyboardPanelTest, ThePolicyMenuStoresThePolicyAndCustomOpensTheChordEditor)
{
    KeyboardPanelView panel(w.environment());
    KeyboardExceptionRow* kitty = panel.exceptionRows()[0];
    // The entry for editing chords is offered only under the custom policy, so at first the menu
    // has just the three policies.
    EXPECT_EQ(menuItem(*kitty, "Customize Chords"), nullptr);
    EXPECT_EQ(kitty->menu().menu()->actions().size(), 3);

    menuItem(*kitty, "Windows")->trigger();
    EXPECT_EQ(w.config().keyboard.appProfiles.at("kitty"), (vantrel::core::AppKeyboardProfile{AppKeyboardPolicy::windows, {}}));
    // Choosing another policy than Custom stores it and opens no sheet.
    EXPECT_FALSE(panel.editingCustomBundleID().has_value());

    // The row is fetched again because the stored policy has changed since, and the earlier
    // pointer may belong to a row that was replaced.
    menuItem(*panel.exceptionRows()[0], "Custom")->trigger();
    EXPECT_EQ(w.config().keyboard.appProfiles.at("kitty").policy, AppKeyboardPolicy::custom);
    // The identifier and the sheet belong together: both appear when Custom is chosen, and both
    // must be gone once the sheet closes, whichever way it closes.
    EXPECT_EQ(panel.editingCustomBundleID(), "kitty");
    ASSERT_NE(panel.customChordSheet(), nullptr);

    // Dismissed by the window manager: the identifier goes too.
    panel.customChordSheet()->reject();
    EXPECT_FALSE(panel.editingCustomBundleID().has_value());
    EXPECT_EQ(panel.customChordSheet(), nullptr);

    KeyboardExceptionRow* custom = panel.exceptionRows()[0];
    ASSERT_NE(menuItem(*custom, "Customize Chords"), nullptr);
    // After the three policies at 0 to 2 comes a separator at 3, and the entry for editing chords
    // follows it.
    EXPECT_TRUE(custom->menu().menu()->actions()[3]->isSeparator());
    menuItem(*custom, "Customize Chords")->trigger();
    ASSERT_NE(panel.customChordSheet(), nullptr);
    EXPECT_EQ(panel.customChordSheet()->bundleID(), "kitty");
    QTest::mouseClick(&panel.customChordSheet()->doneButton(), Qt::LeftButton);
    EXPECT_FALSE(panel.editingCustomBundleID().has_value());

    // A default exclusion without a profile gets one on its first choice.
    menuItem(*panel.exceptionRows()[1], "Native")->trigger();
    EXPECT_EQ(w.config().keyboard.appProfiles.at("org.gnome.Terminal").policy, AppKeyboardPolicy::native);
}

// The sheet is refreshed by the panel as the model tells of each change; a
// switch the user turned must show what was stored, not snap back.
TEST_F(KeyboardPanelTest, ACustomChordSwitchOpenedFromThePanelKeepsItsNewState)
{
    KeyboardPanelView panel(w.environment());
    menuItem(*panel.exceptionRows()[0], "Custom")->trigger();
    ASSERT_NE(panel.customChordSheet(), nullptr);
    // The reference is kept across both clicks, so a refresh has to update the switches in place.
    // Building new ones would leave it dangling.
    vantrel::design::ToggleSwitch& copy = panel.customChordSheet()->chordSwitch(KeyboardChordID::copy);
    ASSERT_TRUE(copy.isChecked());

    // The click stores the rule, the model tells the panel, and the panel refreshes the sheet. The
    // stored value and the switch are checked separately, because a refresh from old data would
    // turn only the switch back.
    QTest::mouseClick(&copy, Qt::LeftButton);
    EXPECT_FALSE(appChordEnabled(w.config().keyboard, "kitty", KeyboardChordID::copy));
    EXPECT_FALSE(copy.isChecked());

    QTest::mouseClick(&copy, Qt::LeftButton);
    EXPECT_TRUE(appChordEnabled(w.config().keyboard, "kitty", KeyboardChordID::copy));
    EXPECT_TRUE(copy.isChecked());
}

TEST_F(KeyboardPanelTest, TheTestFieldPreviewsEachPressWhileFocusedAndLetsItType)
{
    KeyboardPanelView panel(w.environment());
    // A field can take the keyboard focus only in a shown and active window, so this case shows
    // the panel while the others need not.
    panel.show();
    KeyboardTestFieldCard& card = panel.testField();
    EXPECT_EQ(card.statusText(), "Waiting for shortcut");
    EXPECT_EQ(card.captionText(), "click to try");
    EXPECT_EQ(card.statusSymbol(), "circle.dashed");
    EXPECT_FALSE(card.inputCaps().glow());
    EXPECT_EQ(w.monitors.monitorCount(), 0u);

    // Focus installs one monitor, and only one however often it comes.
    panel.activateWindow();
    card.field().setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(card.field().hasFocus());
    EXPECT_EQ(w.monitors.monitorCount(), 1u);
    EXPECT_EQ(card.captionText(), "listening");
    // setFocus() on a field that already has the focus would send no event, so the second one is
    // delivered by hand.
    QFocusEvent again(QEvent::FocusIn);
    QApplication::sendEvent(&card.field(), &again);
    EXPECT_EQ(w.monitors.monitorCount(), 1u);

    // press() tells whether the monitor consumed the key. The test field only watches, so it must
    // answer false; the kill-switch sheet answers true.
    EXPECT_FALSE(w.monitors.press(keyDown(8, controlFlag))) << "the press reaches the field";
    EXPECT_EQ(card.statusText(), "Caught \"Copy\"");
    EXPECT_EQ(card.statusSymbol(), "checkmark.circle.fill");
    EXPECT_EQ(card.captionText(), "just now");
    EXPECT_TRUE(card.inputCaps().glow());
    EXPECT_EQ(card.inputCaps().keys(), (QStringList{"Ctrl", "C"}));

    w.change([](VantrelConfig& config) { config.keyboard.mode = KeyboardMode::swap; });
    // The monitor installed under the earlier mode is still the one in use. The new result proves
    // that it looks up the configuration for each key and keeps no copy.
    EXPECT_FALSE(w.monitors.press(keyDown(8, commandFlag)));
    EXPECT_EQ(card.statusText(), "Caught remap") << "the configuration is read at each press";

    // Focus leaving removes the monitor and keeps the result.
    card.field().clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.monitors.monitorCount(), 0u);
    EXPECT_EQ(card.statusText(), "Caught remap");

    card.field().setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.monitors.monitorCount(), 1u);
    panel.hide();
    // The focus was not cleared before hiding, so the card has to drop its monitor on this path as
    // well, or it would go on listening unseen.
    EXPECT_EQ(w.monitors.monitorCount(), 0u) << "the card leaving the screen removes it";
}

TEST_F(KeyboardPanelTest, ThePencilOpensTheKillSwitchSheetOnTheStoredChord)
{
    KeyboardPanelView panel(w.environment());
    QTest::mouseClick(&panel.killSwitchEditButton(), Qt::LeftButton);
    KillSwitchCaptureSheet* sheet = panel.killSwitchSheet();
    ASSERT_NE(sheet, nullptr);
    // The sheet opens on the stored chord, which is acceptable, so it could be saved without
    // recording anything.
    EXPECT_EQ(sheet->statusText(), "Ready to save.");
    EXPECT_EQ(w.monitors.monitorCount(), 1u);

    // Consuming the press keeps the chord being recorded from acting anywhere else while the sheet
    // is open.
    EXPECT_TRUE(w.monitors.press(keyDown(40, controlFlag | optionFlag | commandFlag))) << "consumed";
    QTest::mouseClick(&sheet->saveButton(), Qt::LeftButton);
    // Ctrl, Alt and Super together are stored as the modifier value 14, next to the key code as it
    // was pressed.
    EXPECT_EQ(w.config().keyboard.killSwitch, (vantrel::core::KeyboardHotKey{40, {14}}));
    // Saving has three results to keep together: the sheet is gone, its monitor is released, and
    // the caps in the panel show the new chord.
    EXPECT_EQ(panel.killSwitchSheet(), nullptr);
    EXPECT_EQ(w.monitors.monitorCount(), 0u);
    EXPECT_EQ(panel.killSwitchCaps().keys(), (QStringList{"Ctrl", "Alt", "Super", "K"}));
}

} // namespace
} // namespace tervalin::input_settings
