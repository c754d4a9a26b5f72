// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyLog.h"
#include "X11Session.h"

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/HotKeys/x11/X11HotKeys.h"
#include "Platform/Input/InputEventFlags.h"

#include <gtest/gtest.h>

#include <atomic>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace platform {
namespace {

using tervalin::testing::describe;
using tervalin::testing::eventually;
using tervalin::testing::readKeyLog;
using tervalin::testing::X11Session;

constexpr std::uint16_t escape = 53;
constexpr std::uint64_t controlShift = InputEventFlags::control | InputEventFlags::shift;

class X11HotKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
        log_ = session_->directory() / "keys.log";
        session_->startKeyRecorder("Recorder", "Recorder", log_);
        ASSERT_TRUE(session_->waitForActiveClass("Recorder")) << session_->logs();
        ASSERT_TRUE(eventually([&] { return tervalin::testing::keyLogHasLine(log_, "focus-in"); }));
    }

    void controlShiftEscape()
    {
        session_->input().chord({XKB_KEY_Control_L, XKB_KEY_Shift_L}, XKB_KEY_Escape);
        session_->input().sync();
    }

    std::optional<X11Session> session_;
    std::filesystem::path log_;
    std::shared_ptr<Queue> queue_ = std::make_shared<SerialQueueThread>("hot-key-test");
    std::atomic<int> fired_{0};
};

TEST_F(X11HotKeysTest, ControlShiftEscapeFiresAndNoLongerOnceTheRegistrationIsGone)
{
    X11HotKeys hotKeys(session_->display());
    auto registration =
        hotKeys.registerHotKey(escape, controlShift, {hotKeySignature("TMgr"), 1}, queue_, [this] { ++fired_; });
    ASSERT_TRUE(registration);
    // Another chord of the same watch: its presses are told in the order
    // typed, so once it has fired, what was typed before it has been told.
    std::atomic<int> later{0};
    const auto laterRegistration = hotKeys.registerHotKey(
        escape, InputEventFlags::control | InputEventFlags::alternate, {hotKeySignature("TMgr"), 2}, queue_,
        [&later] { ++later; });
    ASSERT_TRUE(laterRegistration);

    controlShiftEscape();
    ASSERT_TRUE(eventually([&] { return fired_ == 1; }));
    // Caps Lock on changes nothing; a held key fires once.
    session_->input().tap(XKB_KEY_Caps_Lock);
    session_->input().press(XKB_KEY_Control_L);
    session_->input().press(XKB_KEY_Shift_L);
    session_->input().press(XKB_KEY_Escape);
    session_->input().press(XKB_KEY_Escape);
    session_->input().release(XKB_KEY_Escape);
    session_->input().release(XKB_KEY_Shift_L);
    session_->input().release(XKB_KEY_Control_L);
    session_->input().tap(XKB_KEY_Caps_Lock);
    session_->input().chord({XKB_KEY_Control_L, XKB_KEY_Alt_L}, XKB_KEY_Escape);
    session_->input().sync();
    ASSERT_TRUE(eventually([&] { return later == 1; }));
    EXPECT_EQ(fired_, 2) << "the key held down fired once";

    // Gone: the chord is the application's again. The recorder logs in its
    // own time, so count from the last keys it was sent, the releases of the
    // later chord's Alt and Control.
    registration.reset();
    ASSERT_TRUE(eventually([&] {
        const auto records = readKeyLog(log_);
        return records.size() >= 2 && !records.back().press && records.back().keysym == XKB_KEY_Control_L
               && !records[records.size() - 2].press && records[records.size() - 2].keysym == XKB_KEY_Alt_L;
    })) << describe(readKeyLog(log_));
    const auto before = readKeyLog(log_).size();
    controlShiftEscape();
    ASSERT_TRUE(eventually([&] { return readKeyLog(log_).size() == before + 6; })) << describe(readKeyLog(log_));
    EXPECT_EQ(readKeyLog(log_)[before + 2].keysym, XKB_KEY_Escape);
    queue_->sync([] {});
    EXPECT_EQ(fired_, 2);
}

TEST_F(X11HotKeysTest, AChordAnotherClientHoldsIsRefused)
{
    X11HotKeys first(session_->display());
    auto held = first.registerHotKey(escape, controlShift, {1, 1}, queue_, [this] { ++fired_; });
    ASSERT_TRUE(held);
    X11HotKeys second(session_->display());
    EXPECT_FALSE(second.registerHotKey(escape, controlShift, {1, 2}, queue_, [this] { ++fired_; }));
    // The refusal took nothing from the holder.
    controlShiftEscape();
    ASSERT_TRUE(eventually([&] { return fired_ == 1; }));
}

} // namespace
} // namespace platform
