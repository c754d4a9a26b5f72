// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/HotKeys/AltTabHotKeyController.h"
#include "TervalinInputAgent/HotKeys/DockClickController.h"
#include "TervalinInputAgent/HotKeys/SnapHotKeyController.h"

#include "tests/TervalinInputAgent/HotKeys/HotKeyTestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tervalin::input_agent {
namespace {

using namespace testing;
using platform::InputEvent;
using platform::InputEventType;
using vantrel::core::EffectiveConfig;

// Each stage that talks to the window agent opens one line of its own, with
// its own queue for the replies, and sends every request over it: a stalled
// or dropped connection of one stage never holds up another's requests.
TEST(WindowAgentLinesTest, EachStageSendsOverItsOwnLineWithItsOwnQueue)
{
    HotKeyWorld world;
    std::mutex mutex;
    std::vector<std::string> opened;
    std::vector<std::string> used;
    // Two lists keep opening apart from use: the outer lambda records a label once per line
    // opened, the inner one each time a line fetches the agent for a request. The label is copied
    // into the inner lambda because replyQueue is a parameter that ends with the outer call, while
    // the line lives on in its controller. This has to be assigned before the controllers below,
    // which take the factory when they are built.
    world.windowAgentLines = [&](std::shared_ptr<platform::Queue> replyQueue) {
        const std::lock_guard lock(mutex);
        opened.push_back(replyQueue->label());
        return WindowAgentLine([&, label = replyQueue->label(), agent = world.windowAgent] {
            const std::lock_guard usedLock(mutex);
            used.push_back(label);
            return agent;
        });
    };
    AltTabHotKeyController altTab(world.scheduler, world.windowAgentLines);
    SnapHotKeyController snap(world.scheduler, world.windowAgentLines);
    const auto dockClick = DockClickController::create(world.scheduler, world.windowAgentLines, world.workspace,
                                                       world.accessibility, world.windowServer);
    // The dock click stage gets no events here, so its label appears in opened but not in used.
    world.installTap([&](InputEventType type, InputEvent& event, const EffectiveConfig& cfg) {
        return altTab.handle(type, event, cfg) || snap.handle(type, event, cfg);
    });

    // Two requests per stage: 48 with Option shows Alt-Tab and the cleared flags commit it, then
    // 123 with Command snaps left and 6 with Command shows the layouts. Hence four entries in
    // used, two for each label, in the order played.
    world.play({down(48, opt), flagsChanged(0), down(123, cmd), down(6, cmd)});

    const std::string altTabQueue(AltTabHotKeyController::queueLabel);
    const std::string snapQueue(SnapHotKeyController::queueLabel);
    EXPECT_EQ(opened, (std::vector<std::string>{altTabQueue, snapQueue, std::string(DockClickController::queueLabel)}));
    EXPECT_EQ(used, (std::vector<std::string>{altTabQueue, altTabQueue, snapQueue, snapQueue}));
    EXPECT_EQ(world.windowAgentCalls(),
              (std::vector<std::string>{"showAltTabWithReverse:reply: false", "commitAltTab:",
                                        R"(snapFocusedWindowData:reply: {"direction":"left","moveAcrossDisplay":false})",
                                        "showSnapLayouts:"}));
}

} // namespace
} // namespace tervalin::input_agent
