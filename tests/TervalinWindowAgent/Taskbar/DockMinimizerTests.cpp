// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/TervalinWindowAgent/WindowAgentTestWorld.h"

#include "TervalinWindowAgent/Taskbar/DockMinimizer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

using namespace std::chrono_literals;
using vantrel::core::ReminimizeWindowsRequest;
using vantrel::core::TaskbarClickBehavior;

// A file manager with three windows: "Home" (focused), "Documents" and
// "Downloads".
class DockMinimizerTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared: the world first, then the references
    // into it, then the application and its windows. "Home" is opened last and is therefore the
    // focused one, so reordering these lines changes what the tests start from.
    testing::ControllerWorld fixture;
    platform::SimDesktop& desktop = fixture.world.desktop;
    platform::VirtualScheduler& clock = fixture.world.scheduler;
    pid_t files = desktop.launch({.bundleIdentifier = "org.example.Files", .localizedName = "Files"});
    platform::SimDesktopWindow downloads = desktop.openWindow(files, {.title = "Downloads"});
    platform::SimDesktopWindow documents = desktop.openWindow(files, {.title = "Documents"});
    platform::SimDesktopWindow home = desktop.openWindow(files, {.title = "Home"});

    // Names the application by bundle identifier alone and returns whether the click minimised
    // something.
    bool dockClick(TaskbarClickBehavior behavior)
    {
        return fixture.inAction([&] {
            return fixture.controller->dockMinimizer().dockMinimize({std::nullopt, "org.example.Files", behavior});
        });
    }

    // Listed as Home, Documents, Downloads, the reverse of the order in which they were opened.
    std::vector<bool> minimised() const
    {
        return {desktop.window(home.number)->minimized, desktop.window(documents.number)->minimized,
                desktop.window(downloads.number)->minimized};
    }

    // Starts a re-minimise request; the answer lands in the returned slot.
    std::shared_ptr<std::optional<bool>> reminimize(std::vector<std::string> titles)
    {
        // Three outcomes are kept apart: empty while the request is still running, then true or
        // false. The callback shares ownership, so the slot outlives this function for as long as
        // the request may still answer.
        auto answer = std::make_shared<std::optional<bool>>();
        fixture.controller->dockMinimizer().reminimizeWindows(ReminimizeWindowsRequest{"org.example.Files", titles},
                                                              [answer](bool ok) { *answer = ok; });
        return answer;
    }
};

TEST_F(DockMinimizerTest, EveryBehaviourButMinimiseAllMinimisesTheFocusedWindowOnly)
{
    // Even raiseOnly minimises here. Focus then passes to the next window, so the second click
    // takes Documents, and minimizeAll takes the remaining Downloads.
    EXPECT_TRUE(dockClick(TaskbarClickBehavior::raiseOnly));
    EXPECT_EQ(minimised(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(dockClick(TaskbarClickBehavior::minimizeFocused));
    EXPECT_EQ(minimised(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(dockClick(TaskbarClickBehavior::minimizeAll));
    EXPECT_EQ(minimised(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(dockClick(TaskbarClickBehavior::minimizeFocused)) << "no focused window is left";
}

// Minimise-all passes over windows that are minimised already, and says NO
// when it minimised none: before, it wrote to every window and said YES.
TEST_F(DockMinimizerTest, MinimiseAllTouchesOnlyWindowsOnScreenAndSaysNoWhenThereWereNone)
{
    desktop.setMinimized(documents.number, true);
    // Forgets the setup's accessibility traffic, so that only what the click itself does is
    // counted.
    desktop.accessibility().clearQueries();
    EXPECT_TRUE(dockClick(TaskbarClickBehavior::minimizeAll));
    EXPECT_EQ(minimised(), (std::vector<bool>{true, true, true}));
    auto minimiseWrites = [&] {
        int writes = 0;
        // Each comparison adds 1 for a write of the minimised attribute and 0 for any other query.
        for (const auto& query : desktop.accessibility().queries())
            writes += query.operation == platform::SimAccessibilityOperation::setAttributeValue &&
                      query.attribute == "AXMinimized";
        return writes;
    };
    // One write each for Home and Downloads; Documents was minimised before the click and gets
    // none.
    EXPECT_EQ(minimiseWrites(), 2);

    desktop.accessibility().clearQueries();
    EXPECT_FALSE(dockClick(TaskbarClickBehavior::minimizeAll));
    EXPECT_EQ(minimiseWrites(), 0);
}

TEST_F(DockMinimizerTest, NothingIsMinimisedWithTheDockClickOptionOffOrForAnApplicationThatDoesNotRun)
{
    // Switches off only the click option and leaves the rest of the configuration on, so the
    // refusal below has a single cause.
    auto config = testing::windowsModeOn();
    config.dock.clickToMinimize = false;
    fixture.apply(config);
    EXPECT_FALSE(dockClick(TaskbarClickBehavior::minimizeAll));
    // Switched on again before the second half; otherwise the click on the absent application
    // would be refused because of the option.
    config.dock.clickToMinimize = true;
    fixture.apply(config);
    EXPECT_FALSE(fixture.inAction([&] {
        return fixture.controller->dockMinimizer().dockMinimize(
            {std::nullopt, "org.example.Gone", TaskbarClickBehavior::minimizeAll});
    }));
    EXPECT_EQ(minimised(), (std::vector<bool>{false, false, false}));
}

// On the virtual clock, Home is restored at 1 s and found minimised again at 1.1 s. Both requests
// have answered by 3.2 s, and Documents is restored at 3.5 s, when no attempt is left to catch it.
TEST_F(DockMinimizerTest, ReminimisingCatchesAWindowRestoredAt1sButNotOneRestoredAfterItsWindow)
{
    desktop.setMinimized(home.number, true);
    desktop.setMinimized(documents.number, true);
    const auto start = clock.uptime();
    // Two requests at once; the first attempt to find Home restored
    // minimises it.
    const auto onlyHome = reminimize({"Home"});
    // "Home" is named twice on purpose: a repeated title must not upset the request.
    const auto answer = reminimize({"Home", "Documents", "Home"});
    auto mainQueue = clock.mainQueue();
    mainQueue->asyncAfter(1s, [&] { desktop.setMinimized(home.number, false); });
    mainQueue->asyncAfter(3500ms, [&] { desktop.setMinimized(documents.number, false); });

    clock.advance(1100ms);
    EXPECT_TRUE(desktop.window(home.number)->minimized) << "minimised again by a later attempt";
    // Now at 2.9 s, just before the attempts end: the request is still waiting for Documents.
    clock.advance(1800ms);
    EXPECT_FALSE(answer->has_value());
    // At 3.2 s the 3 s are over and the answer must be there.
    clock.advance(300ms);
    ASSERT_TRUE(answer->has_value());
    EXPECT_FALSE(**answer) << "Documents came back only after the 3 s";
    ASSERT_TRUE(onlyHome->has_value());
    EXPECT_TRUE(**onlyHome) << "every wanted title was minimised by some attempt";
    // Moves on to 4.2 s, past the restore at 3.5 s, to show that Documents is then left alone.
    clock.advance(1s);
    EXPECT_FALSE(desktop.window(documents.number)->minimized);
    EXPECT_GE(clock.uptime() - start, 3s);
}

TEST_F(DockMinimizerTest, WindowsMinimisedThroughoutWereNeverMinimisedByTheRequestSoItAnswersNo)
{
    desktop.setMinimized(home.number, true);
    const auto answer = reminimize({"Home"});
    // Home is never seen restored during these 3.2 s, so no attempt has anything to minimise. The
    // answer reports what the request did, not how the window ends up.
    clock.advance(3200ms);
    ASSERT_TRUE(answer->has_value());
    EXPECT_FALSE(**answer);
}

TEST_F(DockMinimizerTest, ReminimisingAnswersAtOnceWithoutTitlesAndEarlyOnceWindowsModeGoesOff)
{
    // The slot is read without moving the clock, so the answer must come inside the call. An empty
    // slot would not compare equal to true.
    EXPECT_EQ(*reminimize({}), true);

    // Home is on screen this time, so an early attempt minimises it within the first 500 ms.
    const auto answer = reminimize({"Home"});
    clock.advance(500ms);
    EXPECT_TRUE(desktop.window(home.number)->minimized);
    auto config = testing::windowsModeOn();
    // Off and straight on again: by the next attempt the mode is on, so the request has to notice
    // the change itself and not just the current setting.
    config.windowsMode = false;
    fixture.controller->applyConfig(config);
    config.windowsMode = true;
    fixture.controller->applyConfig(config);
    // Only 0.7 s in, far from the 3 s limit, so an answer now can only come from the mode change.
    // It is no, although Home had already been minimised.
    clock.advance(200ms);
    ASSERT_TRUE(answer->has_value()) << "a new generation ends it";
    EXPECT_FALSE(**answer);
}

} // namespace
} // namespace tervalin::window_agent
