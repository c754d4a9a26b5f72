// SPDX-License-Identifier: GPL-3.0-or-later
// Shortcuts a user stored on Scroll Lock, Pause and Print Screen, in a
// configuration file as earlier versions wrote it, pressed on the X
// server's keyboard: each answers to the key it was recorded on.
#include "AgentSession.h"

#include "KeyLog.h"
#include "NotificationMark.h"
#include "X11Session.h"

#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/Input/x11/X11Keymap.h"
#include "Platform/Notify/linux/LinuxNotify.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <xkbcommon/xkbcommon.h>

namespace tervalin::input_agent {
namespace {

using tervalin::testing::describe;
using tervalin::testing::eventually;
using tervalin::testing::readKeyLog;
using tervalin::testing::X11Session;
using vantrel::core::VantrelDarwinNotification;

// A configuration file with the kill switch on Ctrl+Alt+Pause, the
// clipboard history on Super+Scroll Lock and the screenshot on Print Screen
// alone, with the key codes of the version that wrote it.
struct StoredConfiguration {
    const char* name;
    const char* text;
};

const StoredConfiguration storedConfigurations[] = {
    // Scroll Lock 107, Pause 113, Print Screen 105: the codes of the keys'
    // places, which every version but one gave them.
    {"KeyPlaceCodes", R"({
  "clipboard": {"enabled": true, "hotKey": {"keyCode": 107, "modifiers": 8}},
  "keyboard": {"killSwitch": {"keyCode": 113, "modifiers": 6}, "mode": "smart"},
  "recommendedProfileApplied": true,
  "schemaVersion": 7,
  "screenshot": {"enabled": true, "hotKey": {"keyCode": 105, "modifiers": 0}},
  "windowsMode": true
})"},
    // Scroll Lock 128 and Pause 129: what one version recorded them as.
    {"CodesOfOneVersion", R"({
  "clipboard": {"enabled": true, "hotKey": {"keyCode": 128, "modifiers": 8}},
  "keyboard": {"killSwitch": {"keyCode": 129, "modifiers": 6}, "mode": "smart"},
  "recommendedProfileApplied": true,
  "schemaVersion": 7,
  "screenshot": {"enabled": true, "hotKey": {"keyCode": 105, "modifiers": 0}},
  "windowsMode": true
})"},
};

class StoredShortcutsEndToEndTest : public ::testing::TestWithParam<StoredConfiguration> {
protected:
    // A notification nobody but this test posts or hears.
    static constexpr std::string_view markName = "org.example.stored-shortcuts.mark";

    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
        keymap_ = platform::X11Keymap::load(session_->x11().connection()->get());
        session_->writeConfigText(GetParam().text);
        notify_.emplace(platform::userRuntimeDirectory());
        clipboardToggles_ = notify_->registerHandler(
            std::string(VantrelDarwinNotification::clipboardToggleRequestedName), queue_, [this] { ++toggles_; });
        screenshotRequests_ = notify_->registerHandler(
            std::string(VantrelDarwinNotification::screenshotRequestedName), queue_, [this] { ++screenshots_; });
        mark_.emplace(*notify_, queue_, std::string(markName));
    }

    // The X keycode of the key at this place of the X server's keyboard
    // ("SCLK" is Scroll Lock wherever the layout puts it).
    xcb_keycode_t keyAt(const char* place) const
    {
        const xkb_keycode_t keycode = xkb_keymap_key_by_name(keymap_->xkbKeymap(), place);
        if (keycode == XKB_KEYCODE_INVALID)
            throw std::runtime_error(std::string("the X server's keyboard has no key ") + place);
        return static_cast<xcb_keycode_t>(keycode);
    }

    // Holds the modifier keys at these places, taps the key at `place` and
    // lets go of the modifiers.
    void press(std::initializer_list<const char*> modifiers, const char* place)
    {
        auto& input = session_->x11().input();
        for (const char* modifier : modifiers)
            input.pressKeycode(keyAt(modifier));
        input.pressKeycode(keyAt(place));
        input.releaseKeycode(keyAt(place));
        for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier)
            input.releaseKeycode(keyAt(*modifier));
        input.sync();
    }

    std::optional<testing::AgentSession> session_;
    std::shared_ptr<const platform::X11Keymap> keymap_;
    std::shared_ptr<platform::Queue> queue_ = std::make_shared<platform::SerialQueueThread>("stored-shortcuts");
    std::optional<platform::LinuxNotify> notify_;
    std::atomic<int> toggles_{0};
    std::atomic<int> screenshots_{0};
    platform::Subscription clipboardToggles_;
    platform::Subscription screenshotRequests_;
    // Made once the notifications are, and gone before them.
    std::optional<tervalin::testing::NotificationMark> mark_;
};

TEST_P(StoredShortcutsEndToEndTest, EachShortcutAnswersToTheKeyItWasRecordedOn)
{
    const auto alpha = session_->startRecorder("Alpha");
    session_->startAgent();
    ASSERT_TRUE(eventually([&] { return session_->pauseState() == "false"; })) << session_->agentLog();
    const auto pressesOf = [&](const char* place) {
        const xcb_keycode_t key = keyAt(place);
        return std::ranges::count_if(readKeyLog(alpha),
                                     [&](const auto& record) { return record.press && record.keycode == key; });
    };

    press({"LWIN"}, "SCLK");
    EXPECT_TRUE(eventually([&] { return toggles_ == 1; })) << "Super+Scroll Lock\n" << session_->agentLog();
    press({}, "PRSC");
    EXPECT_TRUE(eventually([&] { return screenshots_ == 1; })) << "Print Screen\n" << session_->agentLog();

    // A PC keyboard's F14 key, which holds Scroll Lock's place on the
    // keyboards those codes come from, is no shortcut: it reaches the
    // application, after the keys typed before it.
    press({"LWIN"}, "FK14");
    EXPECT_TRUE(eventually([&] { return pressesOf("FK14") == 1; })) << describe(readKeyLog(alpha));
    EXPECT_EQ(pressesOf("SCLK"), 0) << "the shortcut took Scroll Lock\n" << describe(readKeyLog(alpha));
    EXPECT_EQ(pressesOf("PRSC"), 0) << "the shortcut took Print Screen\n" << describe(readKeyLog(alpha));

    press({"LCTL", "LALT"}, "PAUS");
    EXPECT_TRUE(eventually([&] { return session_->pauseState() == "true"; }))
        << "Ctrl+Alt+Pause\n" << session_->agentLog();
    // Nor did F14 toggle the clipboard history: the agent reads the keys in
    // the order typed and posts as it reads, so whatever F14 made it post
    // was out before it paused on the chord typed after it.
    ASSERT_TRUE(mark_->caughtUp());
    EXPECT_EQ(toggles_, 1) << "Super+F14 toggled the clipboard history\n" << session_->agentLog();
    session_->endAgent();
    EXPECT_EQ(session_->agentLogLines(" error "), 0) << session_->agentLog();
}

INSTANTIATE_TEST_SUITE_P(Configurations, StoredShortcutsEndToEndTest, ::testing::ValuesIn(storedConfigurations),
                         [](const ::testing::TestParamInfo<StoredConfiguration>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
} // namespace tervalin::input_agent
