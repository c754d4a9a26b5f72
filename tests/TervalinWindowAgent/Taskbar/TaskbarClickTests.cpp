// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/TervalinWindowAgent/WindowAgentTestWorld.h"

#include "TervalinWindowAgent/Taskbar/TaskbarClicks.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using vantrel::core::TaskbarClickBehavior;
using vantrel::core::TaskbarClickRequest;
using vantrel::core::VantrelWindowRecord;

// A mail client with "inbox" and "draft", a browser with "page", an editor
// with "notes" and a small "palette" that no list shows, opened in that
// order; a terminal that is installed but does not run.
class TaskbarClickTest : public ::testing::Test {
protected:
    // Initialised in declaration order, which also sets the stacking: each new window opens on
    // top. Front to back the tests start with notes, palette, page, draft, inbox, and window
    // numbers rise in the order of opening.
    testing::ControllerWorld fixture;
    platform::SimDesktop& desktop = fixture.world.desktop;
    pid_t mail = desktop.launch({.bundleIdentifier = "org.example.Mail", .localizedName = "Mail"});
    platform::SimDesktopWindow inbox = desktop.openWindow(mail, {.title = "inbox"});
    platform::SimDesktopWindow draft = desktop.openWindow(mail, {.title = "draft"});
    pid_t browser = desktop.launch({.bundleIdentifier = "org.example.Browser", .localizedName = "Browser"});
    platform::SimDesktopWindow page = desktop.openWindow(browser, {.title = "page"});
    pid_t editor = desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    // Too small for the lists, but still a real window: it appears in state() and is minimised
    // along with the others by minimise-all.
    platform::SimDesktopWindow palette = desktop.openWindow(editor, {.title = "palette", .frame = {{0, 0}, {60, 40}}});
    platform::SimDesktopWindow notes = desktop.openWindow(editor, {.title = "notes"});

    void SetUp() override
    {
        // Installed with a window title but not launched; starting it later opens a window called
        // "shell".
        desktop.install({{.bundleIdentifier = "org.example.Terminal", .localizedName = "Terminal"}, "shell"});
    }

    // The taskbar's last view of a window.
    VantrelWindowRecord seen(std::uint32_t number) { return fixture.listed(number); }

    // Performs the click as one controller action and returns whether it was carried out.
    bool click(TaskbarClickRequest request)
    {
        return fixture.inAction([&] { return fixture.controller->taskbarClicks().performTaskbarClick(request); });
    }

    // The record is taken when this is called, not when the click happens. A request kept and sent
    // again therefore repeats an old view of the window, just as a taskbar that has not refreshed
    // would.
    TaskbarClickRequest clickOn(std::uint32_t number, TaskbarClickBehavior behavior = TaskbarClickBehavior::minimizeFocused)
    {
        auto window = seen(number);
        return {window, window.bundleID, behavior};
    }

    // The desktop as the user sees it: every window front to back, and the
    // application in front.
    std::vector<std::string> state() const
    {
        std::vector<std::string> lines;
        for (const auto& window : desktop.windows())
            lines.push_back(window.title + (window.minimized ? " (minimised)" : ""));
        const auto front = desktop.workspace().frontmostApplication();
        lines.push_back("front: " + (front ? front->localizedName.value_or("?") : std::string("none")));
        return lines;
    }
};

// The situation of the taskbar item at the moment of the click; the test body arranges the desktop
// to match.
enum class ItemState { front, background, minimised, notRunning, severalWindows };

struct ClickCase {
    const char* name;
    ItemState item;
    TaskbarClickBehavior behavior;
    // The whole of state() expected after the click, ending with the "front:" line.
    std::vector<std::string> after;
};

// TaskbarClickTest is a test fixture already, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second Test base.
class TaskbarClickTable : public TaskbarClickTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(TaskbarClickTable, LeavesTheDesktopAsTheClickBehaviourSays)
{
    const auto& c = GetParam();
    TaskbarClickRequest request;
    // In each case the desktop is arranged before clickOn(), because the request records how the
    // window looks at that moment.
    switch (c.item) {
    case ItemState::front:
        desktop.activate(editor);
        request = clickOn(notes.number, c.behavior);
        break;
    case ItemState::background:
        desktop.activate(browser);
        request = clickOn(notes.number, c.behavior);
        break;
    case ItemState::minimised:
        desktop.activate(browser);
        desktop.setMinimized(notes.number, true);
        request = clickOn(notes.number, c.behavior);
        break;
    // There is no window to describe, so the request carries only the bundle identifier to launch.
    case ItemState::notRunning: request = {std::nullopt, "org.example.Terminal", c.behavior}; break;
    case ItemState::severalWindows:
        // Mail has two windows and "draft" is the focused one, so the click has another window to
        // step to.
        desktop.activate(mail);
        request = clickOn(draft.number, c.behavior);
        break;
    }
    // Every combination counts as handled, including raiseOnly on a window that is in front
    // already and leaves the desktop unchanged.
    EXPECT_TRUE(click(request));
    EXPECT_EQ(state(), c.after);
}

using B = TaskbarClickBehavior;
// Only "notes" comes forward. Activating the browser had put "page" on top, and "palette" stays
// behind it instead of following its application.
const std::vector<std::string> editorForward{"notes", "page", "palette", "draft", "inbox", "front: Editor"};
// The new "shell" window opens on top and the others keep their order.
const std::vector<std::string> terminalStarted{"shell", "notes", "palette", "page", "draft", "inbox", "front: Terminal"};
// Activating Mail had raised "draft"; the step then puts "inbox" above it.
const std::vector<std::string> nextMailWindow{"inbox", "draft", "notes", "palette", "page", "front: Mail"};

// The behaviour matters only when the item's single listed window is in front. Each other
// situation is tried with all three behaviours and expects the same result, so a setting that
// leaked into those paths would show up here. Minimised windows keep their place in the stacking,
// and Editor stays the front application.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskbarClickTable,
    ::testing::Values(
        ClickCase{"FrontMinimisesTheFocusedWindow", ItemState::front, B::minimizeFocused,
                  {"notes (minimised)", "palette", "page", "draft", "inbox", "front: Editor"}},
        ClickCase{"FrontMinimisesEveryWindow", ItemState::front, B::minimizeAll,
                  {"notes (minimised)", "palette (minimised)", "page", "draft", "inbox", "front: Editor"}},
        ClickCase{"FrontOnlyRaises", ItemState::front, B::raiseOnly,
                  {"notes", "palette", "page", "draft", "inbox", "front: Editor"}},
        ClickCase{"BackgroundComesForward", ItemState::background, B::minimizeFocused, editorForward},
        ClickCase{"BackgroundComesForwardForMinimiseAll", ItemState::background, B::minimizeAll, editorForward},
        ClickCase{"BackgroundComesForwardForRaiseOnly", ItemState::background, B::raiseOnly, editorForward},
        ClickCase{"MinimisedIsRestored", ItemState::minimised, B::minimizeFocused, editorForward},
        ClickCase{"MinimisedIsRestoredForMinimiseAll", ItemState::minimised, B::minimizeAll, editorForward},
        ClickCase{"MinimisedIsRestoredForRaiseOnly", ItemState::minimised, B::raiseOnly, editorForward},
        ClickCase{"NotRunningIsLaunched", ItemState::notRunning, B::minimizeFocused, terminalStarted},
        ClickCase{"NotRunningIsLaunchedForMinimiseAll", ItemState::notRunning, B::minimizeAll, terminalStarted},
        ClickCase{"NotRunningIsLaunchedForRaiseOnly", ItemState::notRunning, B::raiseOnly, terminalStarted},
        ClickCase{"SeveralWindowsStepToTheNext", ItemState::severalWindows, B::minimizeFocused, nextMailWindow},
        ClickCase{"SeveralWindowsNeverMinimiseAll", ItemState::severalWindows, B::minimizeAll, nextMailWindow},
        ClickCase{"SeveralWindowsForRaiseOnly", ItemState::severalWindows, B::raiseOnly, nextMailWindow}),
    [](const ::testing::TestParamInfo<ClickCase>& param) { return std::string(param.param.name); });

TEST_F(TaskbarClickTest, ASecondClickWithinTwoSecondsOfAMinimiseRestoresWhatTheListStillShowsInFront)
{
    // The taskbar of the current workspace does not list minimised windows,
    // so its view of "notes" stays: in front, not minimised.
    auto config = testing::windowsModeOn();
    // Without this scope the list could report the window as minimised, and the click would
    // restore it for that reason alone.
    config.altTab.scope = vantrel::core::AltTabScope::currentSpace;
    fixture.apply(config);
    desktop.activate(editor);
    // One request is used for all four clicks, so each of them claims that "notes" is in front and
    // not minimised.
    const auto request = clickOn(notes.number);

    ASSERT_TRUE(click(request));
    ASSERT_TRUE(desktop.window(notes.number)->minimized);
    // 1.9 s is still inside the two seconds, so the remembered minimise outweighs what the request
    // says.
    fixture.world.scheduler.advance(1900ms);
    EXPECT_TRUE(click(request));
    EXPECT_FALSE(desktop.window(notes.number)->minimized);

    ASSERT_TRUE(click(request));
    // A full 2 s is already outside the limit: the same request that led to a restore after 1.9 s
    // no longer does.
    fixture.world.scheduler.advance(2s);
    EXPECT_TRUE(click(request)) << "decided from the window's state alone: minimise";
    EXPECT_TRUE(desktop.window(notes.number)->minimized);
}

// By number the order is inbox, draft, outbox. Starting from the focused "draft", the steps lead
// to "outbox", wrap round to "inbox" and come back to "draft".
TEST_F(TaskbarClickTest, AGroupInFrontStepsThroughItsWindowsInWindowOrderFromTheFocusedOne)
{
    const auto third = desktop.openWindow(mail, {.title = "outbox"});
    desktop.raiseWindow(draft.number);
    desktop.activate(mail);
    std::vector<std::string> fronts;
    for (int step = 0; step < 3; ++step) {
        // Every click names "draft", yet the result moves on each time: the step starts from the
        // focused window, not from the clicked one.
        ASSERT_TRUE(click(clickOn(draft.number)));
        fronts.push_back(desktop.windows().front().title);
    }
    EXPECT_THAT(fronts, ElementsAre("outbox", "inbox", "draft"));
    EXPECT_NE(third.number, 0u);
}

TEST_F(TaskbarClickTest, AGroupInTheBackgroundWithEveryWindowMinimisedRestoresTheLowestNumber)
{
    desktop.setMinimized(draft.number, true);
    desktop.setMinimized(inbox.number, true);
    desktop.activate(browser);
    // The request names no window, so the click has to choose one. "inbox" was opened before
    // "draft" and has the lower number.
    ASSERT_TRUE(click({std::nullopt, "org.example.Mail", TaskbarClickBehavior::minimizeFocused}));
    EXPECT_FALSE(desktop.window(inbox.number)->minimized);
    // Only one window is restored; the rest of the group stays minimised.
    EXPECT_TRUE(desktop.window(draft.number)->minimized);
    EXPECT_EQ(desktop.windows().front().title, "inbox");
}

TEST_F(TaskbarClickTest, AnApplicationWithoutAccessibilityWindowsIsReopenedThroughALaunch)
{
    // Has to exist before the click, since the message checked at the end is logged during it.
    platform::ScopedLogCapture logs;
    desktop.install({{.bundleIdentifier = "org.example.Player", .localizedName = "Player"}, "player"});
    const auto player = desktop.launch({.bundleIdentifier = "org.example.Player", .localizedName = "Player"});
    // The window list still shows this window, so it can be clicked, but accessibility offers
    // nothing to raise.
    const auto hidden = desktop.openWindow(player, {.title = "video", .listedByAccessibility = false});

    EXPECT_TRUE(click(clickOn(hidden.number)));
    // Exactly one launch is expected, the one made by the click; starting the applications in the
    // setup is not counted here.
    EXPECT_EQ(desktop.launches(), (std::vector<platform::SimLaunch>{{"org.example.Player", {}, true}}));
    bool reopening = false;
    // Other messages may be logged as well, so the whole capture is searched for the one that
    // gives the reason.
    for (const auto& record : logs.records())
        reopening = reopening || record.message == "Taskbar raise: org.example.Player has no window the accessibility bus knows; reopening";
    EXPECT_TRUE(reopening);
}

TEST_F(TaskbarClickTest, NothingHappensWithWindowsModeOrTheTaskbarOffOrWithNothingToLaunch)
{
    const auto before = state();
    // Both switches are still on here; the click fails because it names neither a window nor an
    // application.
    EXPECT_FALSE(click({std::nullopt, std::nullopt, TaskbarClickBehavior::minimizeFocused}));
    auto config = testing::windowsModeOn();
    config.taskbar.enabled = false;
    fixture.apply(config);
    EXPECT_FALSE(click(clickOn(page.number)));
    // The two switches trade places, so each refusal is caused by one of them alone.
    config.windowsMode = false;
    config.taskbar.enabled = true;
    fixture.apply(config);
    // With the mode on, this request would start the terminal, as the NotRunning cases show.
    EXPECT_FALSE(click({std::nullopt, "org.example.Terminal", TaskbarClickBehavior::raiseOnly}));
    // Compared once at the end, so it covers all three refused clicks.
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(desktop.launches().empty());
}

} // namespace
} // namespace tervalin::window_agent
