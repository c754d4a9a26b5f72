// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/KillSwitchCapture.h"

#include "VantrelCore/Input/KeyboardEventFlags.h"
#include "VantrelCore/Input/KeyDisplayText.h"

#include <gtest/gtest.h>

namespace tervalin::input_settings {
namespace {

using vantrel::core::KeyboardEventFlags;
using vantrel::core::KeyboardHotKey;

// Feeds key codes and modifier flags to a KillSwitchCapture and checks the status text, whether
// the chord may be saved, and the key caps it is shown with. The table test gives each chord a
// fresh capture, so no case depends on the one before. The second test opens on a stored chord and
// then calls useDefault(). A chord that breaks both rules gets both texts, joined by one space.
constexpr std::uint64_t control = KeyboardEventFlags::control, option = KeyboardEventFlags::option,
                        command = KeyboardEventFlags::command, shift = KeyboardEventFlags::shift,
                        function = KeyboardEventFlags::function;
const std::string twoModifiers = "Use at least two of Ctrl, Alt and Super.";
const std::string conflict = "That chord conflicts with a Windows shortcut.";

TEST(KillSwitchCaptureTest, ValidatesEveryRecordedChord)
{
    struct Case {
        std::uint16_t key;
        std::uint64_t flags;
        std::string status;
        std::vector<std::string> caps;
    };
    // Shift and Fn show up as caps but do not count towards the two modifiers: Ctrl+Shift+Fn+K is
    // still refused, while Ctrl+Super+Return passes. The extra bit 0x10000 in the last row adds no
    // cap and does not block saving.
    const Case cases[] = {
        {53, 0, twoModifiers, {"Esc"}},
        {8, control, twoModifiers + " " + conflict, {"Ctrl", "C"}},
        {40, control | shift | function, twoModifiers, {"Ctrl", "Shift", "Fn", "K"}},
        {40, control | option | command, "Ready to save.", {"Ctrl", "Alt", "Super", "K"}},
        {36, control | command, "Ready to save.", {"Ctrl", "Super", "Return"}},
        {48, option | command | 0x10000, "Ready to save.", {"Alt", "Super", "Tab"}},
    };
    for (const Case& c : cases) {
        KillSwitchCapture capture(KeyboardHotKey::defaultKillSwitch());
        capture.capture(c.key, c.flags);
        EXPECT_EQ(capture.statusText(), c.status) << c.key;
        EXPECT_EQ(capture.canSave(), c.status == "Ready to save.") << c.key;
        EXPECT_EQ(vantrel::core::displayKeys(capture.hotKey), c.caps) << c.key;
    }
}

TEST(KillSwitchCaptureTest, OpensOnTheStoredChordAndUseDefaultRestoresTheDefault)
{
    // The stored chord gets the same status as key 8 with control in the table above, so a chord
    // is judged on opening, before any capture() call.
    KillSwitchCapture stored(KeyboardHotKey{8, {2}});
    EXPECT_FALSE(stored.canSave());
    EXPECT_EQ(stored.statusText(), twoModifiers + " " + conflict);
    stored.useDefault();
    EXPECT_EQ(stored.hotKey, KeyboardHotKey::defaultKillSwitch());
    EXPECT_EQ(stored.statusText(), "Ready to save.");
}

} // namespace
} // namespace tervalin::input_settings
