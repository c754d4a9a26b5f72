// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/Views/HotKeyRecorder.h"

#include "Platform/UI/QtKeyDownMonitors.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

// The recorder on the application's real key monitor: Qt's key events, as
// a window of the application receives them.
class HotKeyRecorderViewTest : public ::testing::Test {
protected:
    HotKeyRecorderViewTest()
    {
        // The layout makes the window the parent of both widgets, so the window deletes them and
        // the fixture must not.
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        // The callbacks read and write the fixture's own value, which lets a test see what was
        // saved.
        recorder = new HotKeyRecorder([this] { return stored; },
                                      [this](const std::optional<HotKeyCombo>& hotKey) { stored = hotKey; },
                                      clipboardShortcutRejection, monitors);
        column->addWidget(recorder);
        window.show();
        field->setFocus();
    }

    // Declared before the window, so it outlives the recorder that uses it.
    platform::QtKeyDownMonitors monitors;
    QWidget window;
    QLineEdit* field = new QLineEdit;
    HotKeyRecorder* recorder = nullptr;
    // The command flag appears as Super in the chip's text.
    std::optional<HotKeyCombo> stored = HotKeyCombo{9, HotKeyCombo::commandFlag, "V"};
};

TEST_F(HotKeyRecorderViewTest, RecordsFromTheKeyboardAndKeepsTheKeysFromOtherFields)
{
    EXPECT_EQ(recorder->chipText(), "Super+V");
    EXPECT_EQ(recorder->mainButton().text(), "Change");
    recorder->mainButton().click();
    EXPECT_EQ(recorder->statusText(), "Press keys\u2026");
    EXPECT_EQ(recorder->mainButton().text(), "Cancel");
    EXPECT_TRUE(recorder->chipText().isEmpty());

    // The event is sent straight to the line edit, so only the monitor can keep it out. A plain
    // letter is no valid hotkey, and recording goes on.
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_TRUE(field->text().isEmpty()) << "a key meant for the field is used up";
    EXPECT_EQ(recorder->statusText(), "Press keys\u2026");

    // The rejection rule turns this one down without ending the recording, so the next combination
    // can still be taken.
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(recorder->statusText(), "That's a Windows edit shortcut (Ctrl+C/V/X). Try Super+V.");
    EXPECT_TRUE(recorder->statusIsRefusal());

    // Qt's Meta modifier is stored as the command flag.
    QTest::keyClick(field, Qt::Key_V, Qt::MetaModifier | Qt::ShiftModifier);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (HotKeyCombo{9, HotKeyCombo::commandFlag | HotKeyCombo::shiftFlag, "V"}));
    EXPECT_EQ(recorder->chipText(), "Shift+Super+V");
    EXPECT_TRUE(recorder->statusText().isEmpty());

    QTest::keyClick(field, Qt::Key_B);
    EXPECT_EQ(field->text(), "b") << "keys reach the field once recording ended";
}

TEST_F(HotKeyRecorderViewTest, EscapeAndLeavingTheScreenEndTheRecording)
{
    recorder->mainButton().click();
    // Escape cancels even with a modifier held, and the stored hotkey stays as it was.
    QTest::keyClick(field, Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(recorder->mainButton().text(), "Change");
    EXPECT_EQ(*stored, (HotKeyCombo{9, HotKeyCombo::commandFlag, "V"}));

    recorder->mainButton().click();
    EXPECT_TRUE(recorder->model().hasMonitor());
    window.hide();
    // A monitor left in place would go on using up keys meant for other fields.
    EXPECT_FALSE(recorder->model().hasMonitor());
    EXPECT_FALSE(recorder->model().state.get().recording);
}

TEST_F(HotKeyRecorderViewTest, FunctionKeysNeedNoModifier)
{
    recorder->mainButton().click();
    QTest::keyClick(field, Qt::Key_F5);
    ASSERT_TRUE(stored);
    // The flags are 0: a function key is accepted alone, unlike the plain letter in the first
    // test.
    EXPECT_EQ(*stored, (HotKeyCombo{96, 0, "F5"}));
    EXPECT_EQ(recorder->chipText(), "F5");
}

} // namespace
} // namespace tervalin::app
