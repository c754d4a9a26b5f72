// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/WindowAgentApp.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Notify/sim/SimNotify.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/Support/SimAgentDesktop.h"
#include "tests/TervalinWindowAgent/WindowAgentTestWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <future>
#include <thread>

namespace tervalin::window_agent {
namespace {

using namespace std::chrono_literals;

// How long a step that should come at once may take on a busy machine.
constexpr auto patience = 10s;

// The agent on real threads, as the program runs it: the test's thread is
// the main thread, the Accessibility queue a thread of its own. One
// application answers Accessibility only when the test lets it, as an
// application that hangs in the middle of a call does.
struct ThreadedWorld {
    platform::testing::TemporaryHome home;
    platform::ThreadScheduler scheduler;
    testing::SimAgentDesktop desktop{scheduler};
    std::shared_ptr<platform::LinuxFileManager> fileManager = std::make_shared<platform::LinuxFileManager>();
    std::shared_ptr<platform::SimNotifyBus> bus = std::make_shared<platform::SimNotifyBus>();
    platform::SimNotify notify{bus};
    vantrel::ipc::AgentIPCEnvironment ipcEnvironment{testing::privateDirectory(home.root() / "run"), std::nullopt};
    pid_t hanging = 0;
    std::atomic<bool> entered = false;
    std::promise<void> callEntered;
    std::promise<void> answer;
    const std::shared_future<void> answered = answer.get_future().share();
    std::atomic<bool> answeredOnce = false;

    ThreadedWorld()
    {
        hanging = desktop.desktop.launch({.bundleIdentifier = "org.example.Hanging", .localizedName = "Hanging"});
        desktop.desktop.openWindow(hanging, {.title = "Busy"});
        desktop.desktop.setResponseDelay(hanging, 1ms);
        // The time a slow application holds a query: here until answered.
        desktop.desktop.setWaitHandler([this](platform::Duration) {
            if (!entered.exchange(true))
                callEntered.set_value();
            answered.wait();
        });
    }

    // Whatever became of the test, the application answers in the end.
    void letAnswer()
    {
        if (!answeredOnce.exchange(true))
            answer.set_value();
    }

    WindowAgentBackends backends()
    {
        return desktop.backends(fileManager, notify, [](platform::Duration) {}, ipcEnvironment);
    }
};

class WindowAgentEndingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app->start();
        auto config = vantrel::core::VantrelConfig::defaults();
        config.windowsMode = true;
        app->controller()->applyConfig(config);
    }

    void TearDown() override { world.letAnswer(); }

    // An Accessibility call into the hanging application, under way on the
    // Accessibility queue once this returns, and an item queued behind it.
    void startHangingCall()
    {
        auto controller = app->controller();
        controller->postToAccessibilityQueue("windows", [this, weak = std::weak_ptr(controller)] {
            if (auto alive = weak.lock()) {
                auto& accessibility = alive->backends().accessibility;
                accessibility.attributeValue(accessibility.applicationElement(world.hanging), "AXWindows");
                // What an action does last: reach the controller's parts
                // and the desktop once the application has answered.
                alive->currentInventory(false);
                callFinished = true;
            }
        });
        controller->postToAccessibilityQueue("behind", [this] { laterItemRan = true; });
        ASSERT_EQ(world.callEntered.get_future().wait_for(patience), std::future_status::ready)
            << "the call never reached the application";
    }

    // The rest of the end, as the program takes it.
    void finishEnding()
    {
        world.scheduler.mainQueue()->shutDown(platform::Duration::zero());
        const std::weak_ptr<WindowAgentController> controller = app->controller();
        app.reset();
        EXPECT_TRUE(controller.expired()) << "nothing holds the controller once the queues have ended";
    }

    const platform::ScopedLogCapture logs;
    ThreadedWorld world;
    std::shared_ptr<WindowAgentApp> app = WindowAgentApp::create(world.backends());
    std::atomic<bool> callFinished = false;
    std::atomic<bool> laterItemRan = false;
};

// The order of the end: the call under way finishes before its controller
// and the desktop go. Under AddressSanitizer a part taken apart too early
// shows as a use after free.
TEST_F(WindowAgentEndingTest, ACallUnderWayFinishesBeforeThePartsItUsesGo)
{
    startHangingCall();
    std::thread application([this] { world.letAnswer(); });
    EXPECT_TRUE(app->stop(patience));
    application.join();
    EXPECT_TRUE(callFinished);
    finishEnding();
}

// An application that does not answer within the limit: the agent says so,
// the parts the call uses stay whole until it does, and what waited behind
// the call never runs.
TEST_F(WindowAgentEndingTest, ACallThatOutlastsTheLimitKeepsThePartsItUses)
{
    startHangingCall();
    EXPECT_FALSE(app->stop(20ms));
    EXPECT_FALSE(callFinished);

    world.letAnswer();
    EXPECT_TRUE(app->stop(patience));
    EXPECT_TRUE(callFinished);
    EXPECT_FALSE(laterItemRan);
    finishEnding();
}

// Main-queue work that holds the controller (a panel to hide, say) would
// keep it alive for ever; once the main queue is shut down it goes.
TEST_F(WindowAgentEndingTest, MainQueueWorkHoldingTheControllerIsDropped)
{
    auto controller = app->controller();
    controller->runOnMain([controller] { controller->hideAllPanels(); });
    controller.reset();
    EXPECT_TRUE(app->stop(patience));
    finishEnding();
}

} // namespace
} // namespace tervalin::window_agent
