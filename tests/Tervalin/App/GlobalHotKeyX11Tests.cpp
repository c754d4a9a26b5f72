// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyLog.h"
#include "X11Session.h"

#include "Tervalin/App/GlobalHotKey.h"

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/HotKeys/x11/X11HotKeys.h"

#include <gtest/gtest.h>

#include <atomic>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace tervalin::app {
namespace {

using tervalin::testing::describe;
using tervalin::testing::eventually;
using tervalin::testing::readKeyLog;
using tervalin::testing::X11Session;

// The task manager's hot key on a real X server, pressed through XTest
// while another application has the focus.
TEST(GlobalHotKeyOnX11, ControlShiftEscapeFiresAndNoLongerOnceTheHotKeyIsDestroyed)
{
    if (auto reason = X11Session::skipReason())
        GTEST_SKIP() << *reason;
    X11Session session;
    const std::filesystem::path log = session.directory() / "keys.log";
    session.startKeyRecorder("Recorder", "Recorder", log);
    ASSERT_TRUE(session.waitForActiveClass("Recorder")) << session.logs();
    ASSERT_TRUE(eventually([&] { return tervalin::testing::keyLogHasLine(log, "focus-in"); }));

    auto mainQueue = std::make_shared<platform::SerialQueueThread>("main");
    std::atomic<int> fired{0};
    platform::X11HotKeys system(session.display());
    auto hotKey = std::make_unique<GlobalHotKey>(system, mainQueue, 1, "TMgr");
    hotKey->onFire = [&] { ++fired; };
    mainQueue->sync([&] { hotKey->registerHotKey(taskManagerHotKey); });
    ASSERT_TRUE(hotKey->isRegistered());

    const auto pressControlShiftEscape = [&] {
        session.input().chord({XKB_KEY_Control_L, XKB_KEY_Shift_L}, XKB_KEY_Escape);
        session.input().sync();
    };
    const auto keysAtFirst = readKeyLog(log).size();
    pressControlShiftEscape();
    ASSERT_TRUE(eventually([&] { return fired == 1; })) << session.logs();
    // The application in front saw Control and Shift only.
    ASSERT_TRUE(eventually([&] { return readKeyLog(log).size() >= keysAtFirst + 4; })) << describe(readKeyLog(log));
    const auto keysBefore = keysAtFirst + 4;

    mainQueue->sync([&] { hotKey.reset(); });
    pressControlShiftEscape();
    // The chord reaches the application in front again: Control, Shift and
    // Escape down and up.
    ASSERT_TRUE(eventually([&] { return readKeyLog(log).size() >= keysBefore + 6; })) << describe(readKeyLog(log));
    EXPECT_EQ(readKeyLog(log)[keysBefore + 2].keysym, XKB_KEY_Escape);
    mainQueue->sync([] {});
    EXPECT_EQ(fired, 1);
}

} // namespace
} // namespace tervalin::app
