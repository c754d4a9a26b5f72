// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using testing::AppWorld;
using vantrel::core::VantrelConfig;

// Drives the settings model's trial of the Alt-Tab switcher against recording agents and a clock
// that the tests move by hand. The fixture starts both agents, builds the model with a hook that
// counts preview dismissals, and turns Windows mode on so that a try can pass its checks. Tests
// then call the try, advance the scheduler and compare the ordered list of calls the window agent
// received. Because members are destroyed in reverse order, the model goes before the world it was
// made from.
class AltTabTryTest : public ::testing::Test {
protected:
    AltTabTryTest()
    {
        world.agents.startBoth();
        FeatureHooks hooks;
        hooks.hideTaskbarPreview = [this] { ++previewsEnded; };
        model = world.makeModel(hooks);
        VantrelConfig on = model->config.get();
        on.windowsMode = true;
        model->updateConfig(on);
    }

    const std::vector<std::string>& switcher() const { return world.agents.window->switcherCalls; }

    AppWorld world;
    std::unique_ptr<VantrelSettingsModel> model;
    int previewsEnded = 0;
};

TEST_F(AltTabTryTest, ShowsTheSwitcherThenCancelsItTwoAndAHalfSecondsLaterAndNothingElse)
{
    // Seeded so that the empty error checked below proves the try cleared an old message, not
    // merely that none was set.
    model->lastError.set(std::string("an earlier message"));
    model->tryAltTabSwitcher();
    EXPECT_EQ(previewsEnded, 1) << "no preview covers the switcher";
    EXPECT_EQ(switcher(), std::vector<std::string>{"showAltTab"});

    world.scheduler.advance(platform::seconds(0.01));
    EXPECT_EQ(model->lastError.get(), std::nullopt);
    // The clock now stands at 2.49 s, just short of the cancel; the next step takes it to 2.51 s.
    world.scheduler.advance(platform::seconds(2.48));
    EXPECT_EQ(switcher(), std::vector<std::string>{"showAltTab"});
    world.scheduler.advance(platform::seconds(0.02));
    EXPECT_EQ(switcher(), (std::vector<std::string>{"showAltTab", "cancelAltTab"}));
    world.scheduler.advance(platform::seconds(10));
    EXPECT_EQ(switcher(), (std::vector<std::string>{"showAltTab", "cancelAltTab"})) << "never committed";
    EXPECT_TRUE(world.agents.input->switcherCalls.empty());
}

TEST_F(AltTabTryTest, EachTryCancelsItsOwnShow)
{
    model->tryAltTabSwitcher();
    world.scheduler.advance(platform::seconds(1));
    model->tryAltTabSwitcher();
    // The shows come at 0 s and 1 s, so their cancels fall due at about 2.5 s and 3.5 s. A second
    // try that replaced the first timer would leave only one cancel here.
    world.scheduler.advance(platform::seconds(5));
    EXPECT_EQ(switcher(), (std::vector<std::string>{"showAltTab", "showAltTab", "cancelAltTab", "cancelAltTab"}));
}

TEST_F(AltTabTryTest, NeedsWindowsModeAndAltTabAndSaysWhenThereIsNothingToSwitch)
{
    VantrelConfig altTabOff = model->config.get();
    altTabOff.altTab.enabled = false;
    model->updateConfig(altTabOff);
    model->tryAltTabSwitcher();
    EXPECT_EQ(model->lastError.get(), std::string("Turn on Windows Mode and Alt-Tab before trying the switcher."));
    EXPECT_TRUE(switcher().empty()) << "the agent is not asked";
    EXPECT_EQ(previewsEnded, 0);

    VantrelConfig modeOff = model->config.get();
    // Alt-Tab goes back on so that Windows mode is the only condition that fails this time.
    modeOff.altTab.enabled = true;
    modeOff.windowsMode = false;
    model->updateConfig(modeOff);
    model->tryAltTabSwitcher();
    EXPECT_EQ(model->lastError.get(), std::string("Turn on Windows Mode and Alt-Tab before trying the switcher."));

    modeOff.windowsMode = true;
    model->updateConfig(modeOff);
    world.agents.window->altTabHasWindows = false;
    model->tryAltTabSwitcher();
    // Five seconds is well past the 2.5 s cancel, so a cancel armed in spite of the refusal would
    // appear in the list.
    world.scheduler.advance(platform::seconds(5));
    EXPECT_EQ(model->lastError.get(), std::string("No switchable windows were available."));
    EXPECT_EQ(switcher(), std::vector<std::string>{"showAltTab"}) << "nothing shown, nothing to cancel";

    // An agent that cannot be reached says the same.
    world.agents.launch.bootout(std::string(windowAgentEntry.label));
    // The message expected next is the same as the last one, so it is cleared first; otherwise the
    // old text would satisfy the check.
    model->lastError.set(std::nullopt);
    model->tryAltTabSwitcher();
    world.scheduler.advance(platform::seconds(5));
    EXPECT_EQ(model->lastError.get(), std::string("No switchable windows were available."));
}

} // namespace
} // namespace tervalin::app
