// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/EventTapSource.h"

#include "KeyLog.h"
#include "KeyStrokes.h"
#include "X11Session.h"

#include "Platform/Desktop/x11/X11ProcessTrust.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/x11/X11InputSystem.h"
#include "VantrelCore/Input/EventSourceStatus.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <unistd.h>

namespace tervalin::input_agent {
namespace {

using platform::InputEvent;
using platform::InputEventType;
using tervalin::testing::describe;
using tervalin::testing::eventually;
using tervalin::testing::readKeyLog;
using tervalin::testing::X11Session;
using vantrel::core::EventSourceStatus;
using tervalin::testing::lastKey;
using tervalin::testing::Strokes;
using tervalin::testing::strokes;
using tervalin::testing::typeLastKey;
using tervalin::testing::operator+;

// The agent's event source on the X session with a pipeline that hangs on
// Control+C until the test lets it go.
TEST(EventTapSourceX11Test, AHungPipelineIsPassedByAndTheTapComesBackOnceItAnswers)
{
    if (auto reason = X11Session::skipReason())
        GTEST_SKIP() << *reason;
    X11Session session;
    const auto log = session.directory() / "keys.log";
    session.startKeyRecorder("Recorder", "Recorder", log);
    ASSERT_TRUE(session.waitForActiveClass("Recorder")) << session.logs();
    ASSERT_TRUE(eventually([&] { return tervalin::testing::keyLogHasLine(log, "focus-in"); }));

    auto trust = std::make_shared<platform::X11ProcessTrust>(session.display());
    ASSERT_TRUE(trust->isAccessibilityTrusted());
    // The connections this process has to the server before the source's.
    const std::size_t ownConnections = session.state().clientCountOfProcess(::getpid());
    std::optional<platform::X11InputSystem> input(std::in_place, session.display(), trust,
                                                  std::chrono::milliseconds(200));
    platform::ThreadScheduler scheduler;

    std::mutex mutex;
    std::condition_variable changed;
    bool hung = true;
    int decisions = 0;
    std::vector<EventSourceStatus> statuses;
    std::optional<EventTapSource> source(
        std::in_place, *input, scheduler,
        [&](InputEventType type, InputEvent& event) -> InputEvent* {
            if (type != InputEventType::keyDown || event.integerValueField(platform::InputEventField::keyboardEventKeycode) != 8)
                return &event;
            std::unique_lock lock(mutex);
            ++decisions;
            changed.notify_all();
            changed.wait(lock, [&] { return !hung; });
            return &event;
        },
        [] {
            platform::KeyChordSet keys;
            keys.add(8, platform::InputEventFlags::control);
            return keys;
        });
    source->setStatusHandler([&](const EventSourceStatus& status) {
        std::lock_guard lock(mutex);
        statuses.push_back(status);
        changed.notify_all();
    });
    source->start();
    auto statusCount = [&] {
        std::lock_guard lock(mutex);
        return statuses.size();
    };
    ASSERT_TRUE(eventually([&] { return statusCount() == 1; }));

    // The held press passes once the tap's limit is up; typing goes on
    // while the pipeline still hangs.
    session.input().chord({XKB_KEY_Control_L}, XKB_KEY_c);
    session.input().type("go");
    ASSERT_TRUE(eventually([&] { return readKeyLog(log).size() == 8; })) << describe(readKeyLog(log));
    // The tap's thread, which may come to the chord only after the limit on
    // a busy machine, is in the pipeline then and stays there.
    EXPECT_TRUE(eventually([&] {
        std::lock_guard lock(mutex);
        return decisions == 1;
    }));
    {
        std::lock_guard lock(mutex);
        hung = false;
    }
    changed.notify_all();

    // The source hears of the timeout once its thread is free, and turns the
    // tap on again before it says so (its grabs stand again by then): the
    // chord, typed once, goes through the pipeline once more.
    ASSERT_TRUE(eventually([&] { return statusCount() == 2; }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(statuses.back(), EventSourceStatus::tapDisabledByTimeout());
    }
    session.input().chord({XKB_KEY_Control_L}, XKB_KEY_c);
    EXPECT_TRUE(eventually([&] {
        std::lock_guard lock(mutex);
        return decisions == 2;
    }));
    // Each chord reached the client once, as typed: the verdict the pipeline
    // gave the first after the limit came too late to be carried out. Judged
    // up to a key typed once the source has ended and the server has let go
    // of its connection, after whatever it sent: a stroke it posts a moment
    // later is in.
    const Strokes chord{{true, XKB_KEY_Control_L}, {true, XKB_KEY_c}, {false, XKB_KEY_c}, {false, XKB_KEY_Control_L}};
    const Strokes go{{true, XKB_KEY_g}, {false, XKB_KEY_g}, {true, XKB_KEY_o}, {false, XKB_KEY_o}};
    ASSERT_TRUE(eventually([&] { return readKeyLog(log).size() >= (chord + go + chord).size(); }))
        << describe(readKeyLog(log));
    source->stop();
    source.reset();
    input.reset();
    ASSERT_TRUE(eventually([&] { return session.state().clientCountOfProcess(::getpid()) == ownConnections; }))
        << "the server still serves the source's connection";
    ASSERT_TRUE(typeLastKey(session.input(), log)) << describe(readKeyLog(log));
    EXPECT_EQ(strokes(log), chord + go + chord + lastKey) << describe(readKeyLog(log));
}

} // namespace
} // namespace tervalin::input_agent
