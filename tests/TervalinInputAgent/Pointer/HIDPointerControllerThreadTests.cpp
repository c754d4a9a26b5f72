// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/Pointer/HIDPointerController.h"

#include "tests/Support/TestMain/RegisteredWaits.h"
#include "tests/TervalinInputAgent/AgentTestSupport.h"
#include "tests/TervalinInputAgent/Pointer/PointerTestWorld.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace tervalin::input_agent {
namespace {

using namespace testing;
using tervalin::testing::waitForFuture;

// The limit of a wait on a future, as of every wait for a step that
// another thread takes at once (waitLimit).
constexpr auto patience = std::chrono::duration_cast<std::chrono::milliseconds>(waitLimit);

// The agent calls the controller from the runtime's publication queue, the
// XPC connections and the start-up thread at once, while devices come and go
// and notices arrive on the platform's own threads.
TEST(HIDPointerControllerThreads, CallsFromManyThreadsSettleOnTheLastConfiguration)
{
    platform::testing::TemporaryHome home;
    platform::ScopedLogCapture logs;
    platform::ThreadScheduler scheduler;
    auto fileManager = std::make_shared<PointerFileManager>();
    platform::SimHIDSystem hid;
    platform::SimWakeNotices wake;
    platform::SimDisplayReconfiguration displays;
    const HIDPointerBackends backends{scheduler, hid, wake, displays, fileManager};

    const auto device = hid.attach(mouse(17, "Wheel Mouse", 0.5, 1.0));
    auto controller = HIDPointerController::create(plainConfig(), backends);
    controller->start();

    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int round = 0; round < 200; ++round)
            controller->update(round % 2 == 0 ? flatConfig(2.0) : plainConfig());
    });
    threads.emplace_back([&] {
        for (int round = 0; round < 50; ++round) {
            const auto board = hid.attach(keyboard(100 + static_cast<std::uint64_t>(round)));
            hid.detach(board);
            wake.wake();
            displays.reconfigure({1}, platform::DisplayChangeFlags::moved);
        }
    });
    std::atomic<int> answers{0};
    threads.emplace_back([&] {
        for (int round = 0; round < 100; ++round)
            controller->currentPointerDevices([&](auto) { ++answers; });
    });
    for (auto& thread : threads)
        thread.join();

    controller->update(flatConfig(3.0));
    // Asked after the last update, on the controller's serial queue: once it
    // answers, every call made before it has run.
    std::promise<std::size_t> listed;
    controller->currentPointerDevices([&](auto devices) { listed.set_value(devices.size()); });
    auto answer = listed.get_future();
    ASSERT_TRUE(waitForFuture(answer, patience, "the devices listed after the last update"));
    EXPECT_EQ(answer.get(), 1u);
    EXPECT_EQ(answers.load(), 100);
    EXPECT_EQ(hid.property(device, std::string(HIDPropertyKeys::pointerAccelerationMultiplier)), number(3.0));
    EXPECT_EQ(hid.property(device, std::string(HIDPropertyKeys::pointerAcceleration)), number(-1.0));

    // A delayed hot-plug run may hold the controller for a moment yet; the
    // simulated devices must outlive it.
    std::weak_ptr<HIDPointerController> gone = controller;
    controller.reset();
    EXPECT_TRUE(eventually([&] { return gone.expired(); }));

    // Taken once, before the first change, however the runs interleaved.
    EXPECT_EQ(PointerOriginalsFile(fileManager).load(),
              (PointerOriginals{{"17",
                                 {{std::string(HIDPropertyKeys::pointerAcceleration), number(0.5)},
                                  {std::string(HIDPropertyKeys::pointerAccelerationMultiplier), number(1.0)}}}}));
}

// The simulated HID system, whose first client waits until the test lets it
// go, and which tells whether it was used after it was taken apart.
class GatedHIDSystem final : public platform::HIDEventSystem {
public:
    std::shared_ptr<platform::HIDEventSystemClient> createClient() override
    {
        entered.set_value();
        // On the controller's queue: a test that fails before it opens the
        // gate lets it go on all the same.
        waitForFuture(gate.get_future(), 2 * patience, "the gate the test opens");
        return use() ? simulated.createClient() : nullptr;
    }
    std::unique_ptr<platform::HIDNotificationPort> createNotificationPort(std::shared_ptr<platform::Queue> queue) override
    {
        return use() ? simulated.createNotificationPort(std::move(queue)) : nullptr;
    }

    platform::SimHIDSystem simulated;
    std::promise<void> entered;
    std::promise<void> gate;
    std::atomic<bool> gone{false};
    std::atomic<int> usedAfterGone{0};

private:
    bool use()
    {
        if (!gone)
            return true;
        ++usedAfterGone;
        return false;
    }
};

// The agent takes its HID system and display connection apart right after it
// lets go of the controller, also while the controller's queue is busy.
TEST(HIDPointerControllerThreads, NothingTouchesTheHIDSystemOnceTheControllerIsLetGo)
{
    platform::testing::TemporaryHome home;
    platform::ScopedLogCapture logs;
    platform::ThreadScheduler scheduler;
    auto fileManager = std::make_shared<PointerFileManager>();
    GatedHIDSystem hid;
    platform::SimWakeNotices wake;
    platform::SimDisplayReconfiguration displays;
    const HIDPointerBackends backends{scheduler, hid, wake, displays, fileManager};
    auto controller = HIDPointerController::create(plainConfig(), backends);
    controller->start();
    ASSERT_TRUE(waitForFuture(hid.entered.get_future(), patience, "the controller's first client"));

    std::weak_ptr<HIDPointerController> released = controller;
    auto ending = std::async(std::launch::async, [&] {
        controller.reset();
        hid.gone = true;
    });
    // The gate opens once the ending has let go of the controller, whose
    // taking apart waits then for the block under way, or once the ending is
    // over and the HID system gone: never before the race has begun.
    EXPECT_TRUE(eventually([&] {
        return released.expired() || ending.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }));
    hid.gate.set_value();
    ASSERT_TRUE(waitForFuture(ending, patience, "the ending"));
    ending.get();
    EXPECT_TRUE(eventually([&] { return released.expired(); }));
    EXPECT_EQ(hid.usedAfterGone, 0) << "the controller's queue used the HID system after it was taken apart";
}

} // namespace
} // namespace tervalin::input_agent
