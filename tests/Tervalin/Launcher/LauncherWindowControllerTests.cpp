// SPDX-License-Identifier: GPL-3.0-or-later
#include "LauncherWorld.h"

#include "Tervalin/App/InProcessNotifications.h"
#include "Tervalin/Launcher/LauncherWindowController.h"

#include "Platform/Desktop/sim/SimDisplayList.h"
#include "Platform/Desktop/sim/SimWorkspace.h"
#include "Platform/UI/sim/SimGlobalEventMonitors.h"
#include "Platform/UI/sim/SimLauncherPanel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace tervalin::app {
namespace {

using testing::LauncherWorld;

// Keeps the process ids handed to activate() in call order, so a test can check both who got the
// focus and that nobody did. Hiding and terminating report success without leaving a trace.
class RecordingApplicationControl final : public platform::ApplicationControl {
public:
    bool activate(pid_t process) override
    {
        activated.push_back(process);
        return true;
    }
    bool hide(pid_t) override { return true; }
    bool terminate(const platform::RunningApplication&) override { return true; }
    std::vector<pid_t> activated;
};

constexpr pid_t ownProcess = 100;
const platform::RunningApplication editor{.bundleIdentifier = "org.example.Editor", .localizedName = "Editor",
                                          .processIdentifier = 200};
// Has no bundle identifier, so the controller has to recognise its own program by the process id
// it is given as ownProcess.
const platform::RunningApplication ourselves{.bundleIdentifier = std::nullopt, .localizedName = "Tervalin",
                                             .processIdentifier = ownProcess};

// Two displays side by side, 1280 x 800 each, and a controller on the
// simulated desktop with Windows mode on.
struct ControllerWorld {
    // The callbacks below capture this, so the world must stay at the address where it was built.
    // The controller comes last because its services refer to the other members.
    ControllerWorld()
    {
        world.configure([](vantrel::core::VantrelConfig& config) { config.windowsMode = true; });
        // The second display starts where the first ends, at x = 1280. A pointer at x = 100 is on
        // display 1, and one at x = 1900 is on display 2.
        displays.setScreens({
            {.id = 1, .frame = {0, 0, 1280, 800}, .visibleFrame = {0, 0, 1280, 800}},
            {.id = 2, .frame = {1280, 0, 1280, 800}, .visibleFrame = {1280, 0, 1280, 800}},
        });
        // We run as well, but the editor is activated last, so it is the program in front unless a
        // test changes that.
        workspace.launch(ourselves);
        workspace.activate(editor);
        shownObserver = world.app.center.addObserver(std::string(launcherShownNotification), [this] { ++shown; });
        controller = std::make_unique<LauncherWindowController>(
            *world.model,
            LauncherWindowServices{
                .scheduler = world.app.scheduler,
                .notificationCenter = world.app.center,
                .monitors = monitors,
                .displays = displays,
                .workspace = workspace,
                .applications = control,
                .pointerLocation = [this] { return pointer; },
                .pointerOverOwnWindow = {},
                .makePanel =
                    [this] {
                        // The controller owns the panel it asked for; the world keeps only a plain
                        // pointer to look at it. That pointer stays null until the first panel is
                        // made, which is how the tests see that none was built.
                        auto made = std::make_unique<platform::SimLauncherPanel>(world.app.scheduler);
                        panel = made.get();
                        return made;
                    },
                .refreshLauncherApps = [this] { ++refreshes; },
                .ownProcess = ownProcess,
            });
    }

    void run() { world.run(); }
    void advance(double seconds) { world.advance(seconds); }

    LauncherWorld world;
    platform::SimGlobalEventMonitors monitors{world.app.scheduler};
    platform::SimDisplayList displays;
    platform::SimWorkspace workspace;
    RecordingApplicationControl control;
    std::optional<vantrel::core::Point> pointer = vantrel::core::Point{100, 100};
    platform::SimLauncherPanel* panel = nullptr;
    int refreshes = 0;
    int shown = 0;
    platform::Subscription shownObserver;
    // Declared last and so destroyed first, while the monitors, displays, workspace and recorders
    // it was given still exist.
    std::unique_ptr<LauncherWindowController> controller;
};

TEST(LauncherWindowControllerTest, PresentingShowsTheFocusedPanelAboveTheStripOfTheDisplayUnderThePointer)
{
    ControllerWorld w;
    // x = 1900 lies between 1280 and 2560, so the panel belongs on display 2.
    w.pointer = vantrel::core::Point{1900, 400};
    w.controller->present(std::nullopt);
    ASSERT_NE(w.panel, nullptr);
    EXPECT_TRUE(w.controller->isShown());
    EXPECT_TRUE(w.panel->isKey());
    EXPECT_FALSE(w.panel->ignoresMouseEvents());
    EXPECT_EQ(w.refreshes, 1);
    const platform::DisplayRect frame = w.panel->frame();
    EXPECT_GE(frame.x, 1280);
    EXPECT_LE(frame.maxX(), 2560);
    // The panel is centred on its display: the middle of display 2 is 1280 + 640 = 1920.
    EXPECT_DOUBLE_EQ(frame.x + frame.width / 2, 1280 + 640);
    EXPECT_EQ(w.shown, 0) << "the notice waits until the showing settled";
    // Lets the showing finish, after which the notice has been posted exactly once and the panel
    // is fully opaque.
    w.advance(1);
    EXPECT_EQ(w.shown, 1);
    EXPECT_DOUBLE_EQ(w.panel->alpha(), 1);

    // A given display wins over the pointer; a pointer between displays
    // falls back to the main one.
    w.controller->dismiss(false);
    // The pointer is still at x = 1900 on display 2, so landing left of 1280 can come only from
    // the given display.
    w.controller->present(platform::DisplayID{1});
    EXPECT_LT(w.panel->frame().maxX(), 1280);
    w.controller->dismiss(false);
    w.pointer = vantrel::core::Point{-50, -50};
    w.controller->present(std::nullopt);
    EXPECT_LT(w.panel->frame().maxX(), 1280);
}

TEST(LauncherWindowControllerTest, WithoutWindowsModeNothingShows)
{
    ControllerWorld w;
    // The mode is switched off after the controller was built, so present() has to heed the
    // current configuration, not the one at construction.
    w.world.configure([](vantrel::core::VantrelConfig& config) { config.windowsMode = false; });
    w.controller->present(std::nullopt);
    w.run();
    EXPECT_FALSE(w.controller->isShown());
    // Not even a hidden panel is made.
    EXPECT_EQ(w.panel, nullptr);
    EXPECT_EQ(w.shown, 0);
}

TEST(LauncherWindowControllerTest, AFadeCompletionOfAnEarlierShowingNeverHidesANewerOne)
{
    ControllerWorld w;
    w.controller->present(std::nullopt);
    w.run();
    // An animated dismissal only starts the fade: the controller already counts as closed while
    // the panel is still on screen.
    w.controller->dismiss(true);
    EXPECT_FALSE(w.controller->isShown()) << "closing counts as not shown";
    EXPECT_TRUE(w.panel->isVisible());
    w.controller->present(std::nullopt);
    // Enough time for the first fade to have ended. Its completion must notice that a newer
    // showing has begun and leave the panel alone.
    w.advance(1);
    EXPECT_TRUE(w.controller->isShown());
    EXPECT_TRUE(w.panel->isVisible());

    // An immediate dismissal during a fade hides at once; the fade's
    // completion later does nothing.
    w.controller->dismiss(true);
    w.controller->dismiss(false);
    EXPECT_FALSE(w.panel->isVisible());
    // The log is compared because a second hide of a hidden panel would not change isVisible() but
    // would add an entry.
    const auto logSize = w.panel->log().size();
    w.advance(1);
    EXPECT_EQ(w.panel->log().size(), logSize);
}

TEST(LauncherWindowControllerTest, TheShownNoticeIsNotPostedWhenTheLauncherClosedBeforeItSettled)
{
    ControllerWorld w;
    w.controller->present(std::nullopt);
    // Follows present() with no turn of the scheduler between, so the notice is still pending when
    // the launcher closes and has to be dropped.
    w.controller->dismiss(false);
    w.run();
    EXPECT_EQ(w.shown, 0);
}

TEST(LauncherWindowControllerTest, OneActionPerShowingRunsOnlyAfterThePanelIsGone)
{
    ControllerWorld w;
    std::vector<bool> visibleWhenRun;
    // Records the panel's visibility at the moment the action runs, so one list shows both how
    // often it ran and whether the panel was gone by then.
    const auto action = [&] { visibleWhenRun.push_back(w.panel->isVisible()); };
    // No showing has happened, so w.panel is still null and the action would dereference it if it
    // ran.
    w.controller->performLauncherAction(action);
    EXPECT_TRUE(visibleWhenRun.empty()) << "no panel, no action";

    w.controller->present(std::nullopt);
    w.run();
    w.controller->performLauncherAction(action);
    w.controller->performLauncherAction(action);
    // A single false means the second call was turned away and the panel was hidden before the
    // first action ran. No time passes in between, so this closing does not wait for a fade.
    EXPECT_EQ(visibleWhenRun, std::vector<bool>{false});

    // A new showing allows one more; Windows mode off allows none.
    w.controller->present(std::nullopt);
    // Switched off while the launcher is up: the new showing alone does not entitle the action to
    // run, and the count stays at 1.
    w.world.configure([](vantrel::core::VantrelConfig& config) { config.windowsMode = false; });
    w.controller->performLauncherAction(action);
    EXPECT_EQ(visibleWhenRun.size(), 1U);
}

TEST(LauncherWindowControllerTest, ClicksElsewhereTheLossOfFocusAndABlankTaskbarClickClose)
{
    ControllerWorld w;
    w.controller->present(std::nullopt);
    w.run();
    // A press on the panel itself is the panel's.
    const platform::DisplayRect frame = w.panel->frame();
    // Ten units inside the panel's top left corner.
    w.pointer = vantrel::core::Point{frame.x + 10, frame.y + 10};
    w.monitors.pressMouseButton();
    w.run();
    EXPECT_TRUE(w.controller->isShown());
    // Five units left of the panel's edge at the same height, so only the horizontal position
    // makes this press an outside one.
    w.pointer = vantrel::core::Point{frame.x - 5, frame.y + 10};
    w.monitors.pressMouseButton();
    w.advance(1);
    EXPECT_FALSE(w.panel->isVisible());
    // The mouse monitor lives only as long as the showing; one left behind would keep reacting to
    // clicks with the launcher closed.
    EXPECT_EQ(w.monitors.mouseDownMonitorCount(), 0U);

    w.controller->present(std::nullopt);
    w.run();
    // Stands for another window taking the focus; the pointer plays no part in this closing.
    w.panel->resignKey();
    w.advance(1);
    EXPECT_FALSE(w.panel->isVisible());

    w.controller->present(std::nullopt);
    w.run();
    w.world.app.center.post(taskbarBlankClickedNotification);
    w.advance(1);
    EXPECT_FALSE(w.panel->isVisible());
}

TEST(LauncherWindowControllerTest, FocusGoesBackOnlyToAnotherProgramThatStillRuns)
{
    struct Case {
        const char* name;
        platform::RunningApplication frontmost;
        bool quits;
        std::vector<pid_t> activated;
    };
    const std::vector<Case> cases{
        {"another program", editor, false, {editor.processIdentifier}},
        {"a program that quit", editor, true, {}},
        {"ourselves", ourselves, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh world, so activations recorded for one cannot show up in the
        // next.
        ControllerWorld w;
        // Must come before present(): the program in front when the launcher opens is the one the
        // focus may return to.
        w.workspace.activate(c.frontmost);
        w.controller->present(std::nullopt);
        w.run();
        // Quits between the showing and the dismissal, so whether the program still runs has to be
        // checked when closing, not when opening.
        if (c.quits)
            w.workspace.terminate(c.frontmost.processIdentifier);
        w.controller->dismissAndReactivate();
        w.advance(1);
        EXPECT_FALSE(w.panel->isVisible());
        // An empty list means that no program was activated at all, which is expected for a
        // program that quit and for ourselves.
        EXPECT_EQ(w.control.activated, c.activated);
    }
}

TEST(LauncherWindowControllerTest, PrewarmingBuildsThePanelAndLeavesItHidden)
{
    ControllerWorld w;
    w.controller->prewarmPanel();
    ASSERT_NE(w.panel, nullptr);
    w.run();
    // Preparing is the only thing the panel was asked to do; a show or a hide would appear as a
    // further entry.
    EXPECT_EQ(w.panel->log(), std::vector<std::string>{"prepare"});
    EXPECT_FALSE(w.controller->isShown());
    EXPECT_FALSE(w.controller->interaction().isPresented());
    EXPECT_EQ(w.shown, 0);
}

// The content is laid out in a later turn; a launcher shown before then
// was laid out by its showing.
TEST(LauncherWindowControllerTest, APanelShownBeforeItsPrewarmingEndsIsNotPreparedAgain)
{
    ControllerWorld w;
    w.controller->prewarmPanel();
    ASSERT_NE(w.panel, nullptr);
    // No turn has run since prewarmPanel(), so its preparation is still queued when the panel is
    // shown.
    w.controller->present(std::nullopt);
    w.run();
    EXPECT_TRUE(w.controller->isShown());
    const std::vector<std::string> log = w.panel->log();
    // The queued preparation ran during run(), found the launcher shown and left the panel as it
    // was.
    EXPECT_EQ(std::count(log.begin(), log.end(), "prepare"), 0) << ::testing::PrintToString(log);
}

} // namespace
} // namespace tervalin::app
