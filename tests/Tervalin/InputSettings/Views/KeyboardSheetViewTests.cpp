// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyboardViewWorld.h"

#include "Tervalin/InputSettings/Views/CustomChordEditorSheet.h"
#include "Tervalin/InputSettings/Views/KeyboardKeyCaps.h"
#include "Tervalin/InputSettings/Views/KillSwitchCaptureSheet.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFrame>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tervalin::input_settings {
namespace {

using namespace testing;
using vantrel::core::AppKeyboardPolicy;
using vantrel::core::AppKeyboardProfile;
using vantrel::core::KeyboardChordID;
using vantrel::core::KeyboardHotKey;
using vantrel::core::VantrelConfig;

// Exercises the two keyboard sheets and the key caps on their own, without the panel that normally
// opens them. The sheets reach the model only through callbacks, which the cases supply, and
// closing is merely counted, so a sheet stays usable after it has asked to be closed. The
// kill-switch sheet holds a key monitor while it is shown, and a recorded chord reaches the
// configuration only through Save. The chord editor, in contrast, writes each switch at once.
class KillSwitchSheetTest : public ::testing::Test {
protected:
    // The stored chord is a parameter and is not read from the configuration, so a case can open
    // the sheet on a chord that the model does not hold.
    std::unique_ptr<KillSwitchCaptureSheet> sheet(const KeyboardHotKey& stored)
    {
        return std::make_unique<KillSwitchCaptureSheet>(
            stored, w.monitors,
            [this](const KeyboardHotKey& hotKey) { return w.model->setKillSwitch(hotKey); }, [this] { ++closed; });
    }

    KeyboardViewWorld w;
    int closed = 0;
};

TEST_F(KillSwitchSheetTest, RecordsAndConsumesEveryKeyAndValidatesIt)
{
    const auto shown = sheet(KeyboardHotKey::defaultKillSwitch());
    // Creating the sheet must not capture keys yet; showing it installs the monitor and hiding it
    // takes the monitor away again.
    EXPECT_EQ(w.monitors.monitorCount(), 0u);
    shown->show();
    EXPECT_EQ(w.monitors.monitorCount(), 1u);
    EXPECT_TRUE(shown->saveButton().isEnabled());

    struct Case {
        std::uint16_t key;
        std::uint64_t flags;
        QStringList caps;
        QString status;
    };
    const QString twoModifiers = "Use at least two of Ctrl, Alt and Super.";
    // Escape, Return and Tab come first because a dialog would normally use them to cancel, accept
    // or move the focus. Ctrl+C breaks two rules, one modifier too few and a conflict, and both
    // messages appear, joined by a space.
    const Case cases[] = {
        {53, 0, {"Esc"}, twoModifiers},
        {36, 0, {"Return"}, twoModifiers},
        {48, 0, {"Tab"}, twoModifiers},
        {8, controlFlag, {"Ctrl", "C"}, twoModifiers + " That chord conflicts with a Windows shortcut."},
        {40, controlFlag | optionFlag | commandFlag, {"Ctrl", "Alt", "Super", "K"}, "Ready to save."},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(w.monitors.press(keyDown(c.key, c.flags))) << "consumed: " << c.key;
        EXPECT_EQ(shown->chord().keys(), c.caps);
        EXPECT_EQ(shown->statusText(), c.status);
        // Save follows the status line exactly, so a chord with any complaint cannot be stored.
        EXPECT_EQ(shown->saveButton().isEnabled(), c.status == "Ready to save.");
    }
    EXPECT_EQ(closed, 0) << "Return and Escape only record";
    EXPECT_EQ(w.config().keyboard.killSwitch, KeyboardHotKey::defaultKillSwitch()) << "nothing stored yet";

    shown->hide();
    EXPECT_EQ(w.monitors.monitorCount(), 0u);
}

TEST_F(KillSwitchSheetTest, SaveStoresAnAcceptableChordAndUseDefaultOrCancelStoreNothing)
{
    // This is Ctrl+C, the chord refused above. The sheet shows it unchanged and only keeps Save
    // disabled.
    const auto shown = sheet(KeyboardHotKey{8, {2}});
    shown->show();
    EXPECT_FALSE(shown->saveButton().isEnabled()) << "a stored chord with issues opens as it is";
    QTest::mouseClick(&shown->useDefaultButton(), Qt::LeftButton);
    EXPECT_EQ(shown->statusText(), "Ready to save.");
    EXPECT_EQ(shown->chord().keys(), (QStringList{"Ctrl", "Alt", "Super", "Esc"}));
    EXPECT_EQ(w.config().keyboard.killSwitch, KeyboardHotKey::defaultKillSwitch()) << "nothing stored";

    QTest::mouseClick(&shown->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 1);

    // The closing callback destroyed nothing, so the sheet goes on recording after Cancel. Two
    // modifiers are just enough for an acceptable chord.
    w.monitors.press(keyDown(14, controlFlag | commandFlag));
    QTest::mouseClick(&shown->saveButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 2);
    // Ctrl and Super are stored as 10, which is 4 less than the 14 that stands for the same two
    // with Alt.
    EXPECT_EQ(w.config().keyboard.killSwitch, (KeyboardHotKey{14, {10}}));
}

TEST_F(KillSwitchSheetTest, WithoutAMonitorTheButtonsStillWork)
{
    // The refusal is set before the sheet is shown, because that is when it asks for its monitor.
    w.monitors.setRefusesMonitors(true);
    const auto shown = sheet(KeyboardHotKey::defaultKillSwitch());
    shown->show();
    EXPECT_FALSE(shown->isMonitoring());
    QTest::mouseClick(&shown->saveButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 1);
}

TEST(CustomChordEditorSheetTest, ShowsEveryChordAndWritesEachSwitchAsAnAppRule)
{
    KeyboardViewWorld w;
    // Paste is off for all applications, and kitty has no profile, so the first switch must create
    // one.
    w.change([](VantrelConfig& config) {
        config.keyboard.globalChords = {{KeyboardChordID::paste, false}};
        config.keyboard.appProfiles.erase("kitty");
    });
    int closed = 0;
    // The sheet gets a reader, a writer and a closing callback. Reading through a function gives
    // it the present configuration each time, not the one from when it was opened.
    CustomChordEditorSheet sheet(
        "kitty", [&w] { return w.config(); },
        [&w](KeyboardChordID chord, bool on, const std::string& id) { w.model->setAppChord(chord, on, id); },
        [&closed] { ++closed; });
    EXPECT_EQ(sheet.findChildren<QWidget*>(QStringLiteral("customChordRow")).size(), 13);
    // One divider between each two of the thirteen rows makes twelve.
    EXPECT_EQ(sheet.findChildren<QFrame*>(QStringLiteral("customChordDivider")).size(), 12);
    EXPECT_TRUE(sheet.chordSwitch(KeyboardChordID::copy).isChecked());
    EXPECT_FALSE(sheet.chordSwitch(KeyboardChordID::paste).isChecked()) << "the global rule";
    EXPECT_TRUE(sheet.chordSwitch(KeyboardChordID::open).isChecked());

    QTest::mouseClick(&sheet.chordSwitch(KeyboardChordID::open), Qt::LeftButton);
    // The new profile gets the custom policy and only the rule that was turned. The chords still
    // following the global rules are not copied into it.
    EXPECT_EQ(w.config().keyboard.appProfiles.at("kitty"),
              (AppKeyboardProfile{AppKeyboardPolicy::custom, {{KeyboardChordID::open, false}}}));
    QTest::mouseClick(&sheet.chordSwitch(KeyboardChordID::open), Qt::LeftButton);
    EXPECT_EQ(w.config().keyboard.appProfiles.at("kitty"),
              (AppKeyboardProfile{AppKeyboardPolicy::custom, {{KeyboardChordID::open, true}}}))
        << "rules are kept, never removed";

    // The app's rule wins over the global one once it exists.
    QTest::mouseClick(&sheet.chordSwitch(KeyboardChordID::paste), Qt::LeftButton);
    // No panel is listening here to refresh the sheet, so the case does it by hand and sees what
    // was stored, not just what the click left on the switch.
    sheet.refresh();
    EXPECT_TRUE(sheet.chordSwitch(KeyboardChordID::paste).isChecked());

    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
    // Escape and Done both go through the closing callback, once each.
    QTest::mouseClick(&sheet.doneButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 2);
}

TEST(KeyCapViewTest, ShortTextsGetTheSquareCapAndLongOnesTheWideOne)
{
    // The symbols take several bytes in UTF-8 but are one character each, so the length has to be
    // judged on the QString and not on the bytes.
    for (const char* shortText : {"C", "⌘", "⌃"}) {
        const VantrelKeycap cap(QString::fromUtf8(shortText), false);
        EXPECT_TRUE(cap.isShort()) << shortText;
        EXPECT_EQ(cap.pointSize(), 15);
        EXPECT_EQ(cap.sizeHint(), QSize(30, 30));
    }
    for (const char* wideText :
         {"Esc", "Ctrl", "Super", "Return", "Backspace", "Page Down", "Scroll Lock", "Num Enter", "F24"}) {
        VantrelKeycap cap(QString::fromUtf8(wideText), true);
        EXPECT_FALSE(cap.isShort()) << wideText;
        EXPECT_EQ(cap.pointSize(), 12);
        // 44 is a lower limit, from which the cap grows with its text; the height stays that of
        // the square cap.
        EXPECT_GE(cap.sizeHint().width(), 44);
        EXPECT_EQ(cap.sizeHint().height(), 30);
        // At its own size the cap holds its text whole, never shrunk or cut.
        cap.resize(cap.sizeHint());
        const QFont font = vantrel::design::fontFor({12, vantrel::design::FontWeight::semibold});
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(cap.text()), cap.textRect().width()) << wideText;
        // The cast drops the fraction of the width, so this check is slightly stricter than the
        // one before: the text must fit in the whole pixels alone, or it would come back with an
        // ellipsis.
        EXPECT_EQ(QFontMetrics(font).elidedText(cap.text(), Qt::ElideRight, static_cast<int>(cap.textRect().width())),
                  cap.text())
            << wideText;
    }
    // A combination without keys is valid and has no caps at all.
    const VantrelKeyCombo empty({}, false);
    EXPECT_TRUE(empty.findChildren<VantrelKeycap*>().isEmpty());
    VantrelKeyCombo combo({"⌃", "C"}, true);
    ASSERT_EQ(combo.findChildren<VantrelKeycap*>().size(), 2);
    // The glow given to the combination is passed on to its caps.
    EXPECT_TRUE(combo.findChildren<VantrelKeycap*>()[0]->glow());
}

} // namespace
} // namespace tervalin::input_settings
