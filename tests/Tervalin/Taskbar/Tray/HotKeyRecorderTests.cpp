// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/HotKeyRecorderModel.h"

#include "Platform/Input/InputEventFlags.h"
#include "Platform/UI/sim/SimKeyDownMonitors.h"

#include <gtest/gtest.h>

#include <vector>

namespace tervalin::app {
namespace {

using platform::InputEventFlags;
using platform::KeyDownEvent;

// Tests the rule that refuses some clipboard shortcuts and the recorder that captures a new one. A
// simulated key press goes through the monitors to the recorder, which asks the rule for a
// message: with one it keeps recording and shows it, without one it hands the shortcut to the
// fixture's setter and stops. The setter keeps both the current value and a list of writes, so
// tests can tell an unchanged shortcut from one that was stored again.
constexpr std::uint64_t control = InputEventFlags::control;
constexpr std::uint64_t command = InputEventFlags::command;
constexpr std::uint64_t shift = InputEventFlags::shift;
constexpr std::uint64_t option = InputEventFlags::alternate;

// Compared as whole strings with what the rule returns, so a change of wording there has to be
// made here too.
const std::string windowsEditShortcut = "That's a Windows edit shortcut (Ctrl+C/V/X). Try Super+V.";
const std::string swapCopyCut = "Super+C and Super+X copy and cut in Full swap. Try Super+V.";

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits or underscores; a message of nullopt means that the shortcut is accepted.
struct RefusalCase {
    const char* name;
    std::uint32_t keyCode;
    std::uint64_t modifiers;
    std::optional<std::string> message;
};

class ClipboardShortcutRule : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ClipboardShortcutRule, RefusesOnlyTheEditShortcutsWithTheirOneModifier)
{
    const RefusalCase& c = GetParam();
    // The label is the same in each row, so the verdict has to come from the key code and
    // modifiers alone.
    EXPECT_EQ(clipboardShortcutRejection({c.keyCode, c.modifiers, "?"}), c.message);
}

// The modifiers are compared as a whole: code 9 with control is refused, but with control and
// shift it passes. Code 9 with command passes as well, as it is the shortcut both messages
// suggest.
INSTANTIATE_TEST_SUITE_P(
    Candidates, ClipboardShortcutRule,
    ::testing::Values(RefusalCase{"ControlX", 7, control, windowsEditShortcut},
                      RefusalCase{"ControlC", 8, control, windowsEditShortcut},
                      RefusalCase{"ControlV", 9, control, windowsEditShortcut},
                      RefusalCase{"CommandX", 7, command, swapCopyCut},
                      RefusalCase{"CommandC", 8, command, swapCopyCut},
                      RefusalCase{"CommandV", 9, command, std::nullopt},
                      RefusalCase{"ControlShiftV", 9, control | shift, std::nullopt},
                      RefusalCase{"CommandOptionC", 8, command | option, std::nullopt},
                      RefusalCase{"CommandShiftV", 9, command | shift, std::nullopt},
                      RefusalCase{"ControlZ", 6, control, std::nullopt},
                      RefusalCase{"CommandF5", 96, command, std::nullopt}),
    [](const ::testing::TestParamInfo<RefusalCase>& candidate) { return std::string(candidate.param.name); });

class HotKeyRecorderTest : public ::testing::Test {
protected:
    // Builds the recorder on first use and returns the same one afterwards, so a test can prepare
    // the monitors or the stored value beforehand.
    HotKeyRecorderModel& recorder()
    {
        if (!recorder_)
            recorder_ = std::make_unique<HotKeyRecorderModel>(
                [this] { return stored; }, [this](const std::optional<HotKeyCombo>& hotKey) {
                    stored = hotKey;
                    written.push_back(hotKey);
                },
                clipboardShortcutRejection, monitors);
        return *recorder_;
    }

    // Returns whether a monitor used the key up; false means that it would go on to the window.
    bool press(std::uint16_t keyCode, std::uint64_t modifiers, std::optional<std::string> characters = std::nullopt)
    {
        return monitors.press(KeyDownEvent{keyCode, modifiers, std::move(characters)});
    }

    // Declared before recorder_ so that it is destroyed after it: a recorder that ends while
    // recording still has a monitor to remove.
    platform::SimKeyDownMonitors monitors;
    std::optional<HotKeyCombo> stored = HotKeyCombo{9, HotKeyCombo::commandFlag, "V"};
    std::vector<std::optional<HotKeyCombo>> written;
    std::unique_ptr<HotKeyRecorderModel> recorder_;
};

TEST_F(HotKeyRecorderTest, ARefusedChordKeepsRecordingAndTheNextOneIsStored)
{
    EXPECT_EQ(HotKeyRecorderModel::buttonTitle(recorder().state.get()), "Change");
    recorder().toggleRecording();
    EXPECT_TRUE(recorder().state.get().recording);
    EXPECT_EQ(HotKeyRecorderModel::buttonTitle(recorder().state.get()), "Cancel");
    EXPECT_EQ(HotKeyRecorderModel::recordingText(recorder().state.get()), "Press keys\u2026");
    EXPECT_EQ(monitors.monitorCount(), 1u);

    EXPECT_TRUE(press(8, control, "c")) << "every key is used up while recording";
    EXPECT_EQ(recorder().state.get().rejection, windowsEditShortcut);
    EXPECT_TRUE(recorder().state.get().recording);
    EXPECT_TRUE(written.empty());

    EXPECT_TRUE(press(9, command | shift | InputEventFlags::alphaShift | InputEventFlags::numericPad, "v"));
    // Of the four modifier bits pressed only command and shift remain, and the typed "v" is stored
    // as the label "V".
    const HotKeyCombo expected{9, HotKeyCombo::commandFlag | HotKeyCombo::shiftFlag, "V"};
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], expected) << "caps lock and keypad bits are dropped";
    EXPECT_EQ(recorder().state.get().hotKey, expected);
    EXPECT_FALSE(recorder().state.get().recording);
    EXPECT_FALSE(recorder().state.get().rejection);
    EXPECT_EQ(monitors.monitorCount(), 0u) << "the monitor goes with the recording";
    EXPECT_FALSE(press(0, command)) << "keys reach the window again";
}

TEST_F(HotKeyRecorderTest, PlainKeysAreIgnoredButFunctionKeysAreShortcuts)
{
    recorder().toggleRecording();
    EXPECT_TRUE(press(0, 0, "a"));
    EXPECT_TRUE(recorder().state.get().recording);
    EXPECT_FALSE(recorder().state.get().rejection) << "no message for a plain key";
    EXPECT_TRUE(written.empty());

    // No characters come with this press, so the label F5 has to be derived from key code 96. It
    // needs no modifier, unlike the plain key above.
    EXPECT_TRUE(press(96, 0));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], (HotKeyCombo{96, 0, "F5"}));
    EXPECT_FALSE(recorder().state.get().recording);
}

TEST_F(HotKeyRecorderTest, EscapeEndsRecordingWithTheShortcutAsItWas)
{
    recorder().toggleRecording();
    // A refused chord first, so that there is a message for Escape to clear.
    press(8, command, "c");
    ASSERT_EQ(recorder().state.get().rejection, swapCopyCut);
    // Escape, code 53, ends the recording even with three modifiers held, and is not taken as a
    // chord itself.
    EXPECT_TRUE(press(53, control | option | command));
    EXPECT_FALSE(recorder().state.get().recording);
    EXPECT_FALSE(recorder().state.get().rejection);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(recorder().state.get().hotKey, stored);
    EXPECT_EQ(monitors.monitorCount(), 0u);
}

TEST_F(HotKeyRecorderTest, CancelClearAndTheEndOfTheRecorderRemoveWhatTheyShould)
{
    recorder().toggleRecording();
    recorder().toggleRecording();
    EXPECT_FALSE(recorder().state.get().recording) << "Cancel";
    EXPECT_EQ(monitors.monitorCount(), 0u);

    recorder().clear();
    // Exactly one entry, the cleared value: starting and cancelling the recording wrote nothing.
    EXPECT_EQ(written, (std::vector<std::optional<HotKeyCombo>>{std::nullopt}));
    EXPECT_FALSE(recorder().state.get().hotKey);
    EXPECT_EQ(HotKeyRecorderModel::buttonTitle(recorder().state.get()), "Set");

    recorder().toggleRecording();
    ASSERT_EQ(monitors.monitorCount(), 1u);
    // Destroyed in the middle of a recording, so the removal must come from the recorder's own end
    // and not from a call to stop.
    recorder_.reset();
    EXPECT_EQ(monitors.monitorCount(), 0u) << "no monitor outlives its recorder";
}

TEST_F(HotKeyRecorderTest, RecordsEvenWhenNoMonitorCanBeInstalled)
{
    // Set before recording starts, because that is when a monitor is asked for. Recording is then
    // on without one, and stopping has to cope with having nothing to remove.
    monitors.setRefusesMonitors(true);
    recorder().toggleRecording();
    EXPECT_TRUE(recorder().state.get().recording);
    EXPECT_FALSE(recorder().hasMonitor());
    recorder().stopRecording();
    EXPECT_FALSE(recorder().state.get().recording);
}

} // namespace
} // namespace tervalin::app
