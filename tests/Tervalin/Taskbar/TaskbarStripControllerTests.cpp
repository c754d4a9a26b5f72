// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/StripWorld.h"

#include "Tervalin/App/InProcessNotifications.h"
#include "Tervalin/Taskbar/TaskbarFullScreen.h"

#include "Platform/Json/JsonParser.h"
#include "VantrelCore/Geometry/TaskbarLayout.h"
#include "VantrelIPC/VantrelAgentHealth.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using ::testing::ElementsAre;
using testing::RecordingPanel;
using testing::screenAt;
using testing::StripWorld;
using vantrel::core::Rect;
using vantrel::core::TaskbarDisplayMode;
using vantrel::core::TaskbarPosition;

class TaskbarStripControllerTest : public ::testing::Test {
protected:
    void start()
    {
        world.controller->start();
        world.run();
    }
    void twoScreens() { world.desktop.list = {screenAt("1", 0, 1440, 900, 900), screenAt("2", 1440, 1280, 800, 900)}; }
    int hides() const { return world.taskbar.agent->hides; }

    StripWorld world;
};

TEST_F(TaskbarStripControllerTest, NoStripShowsUntilWindowsModeIsOnAndTheTaskbarEnabled)
{
    start();
    EXPECT_TRUE(world.panels.strips.empty());
    world.turnOn();
    EXPECT_THAT(world.visibleStrips(), ElementsAre("1"));
    EXPECT_EQ(world.strip("1")->frame(), Rect(0, 0, 1440, 52));

    world.configure([](auto& config) { config.taskbar.enabled = false; });
    world.run();
    EXPECT_TRUE(world.visibleStrips().empty());
    EXPECT_NE(world.strip("1"), nullptr) << "a hidden strip keeps its panel";
}

TEST_F(TaskbarStripControllerTest, TheDisplayModeDecidesWhichScreensCarryAStripAndALostDisplayLosesItsPanel)
{
    twoScreens();
    start();
    world.turnOn();
    EXPECT_THAT(world.visibleStrips(), ElementsAre("1")) << "the main display only";

    world.configure([](auto& config) { config.taskbar.displayMode = TaskbarDisplayMode::everyDisplay; });
    world.run();
    EXPECT_THAT(world.visibleStrips(), ElementsAre("1", "2"));
    EXPECT_EQ(world.strip("2")->frame(), Rect(1440, 0, 1280, 52));

    world.configure([](auto& config) { config.taskbar.displayMode = TaskbarDisplayMode::mainDisplay; });
    world.run();
    EXPECT_EQ(world.strip("2"), nullptr) << "closed and dropped";
    EXPECT_EQ(world.panels.stripsClosed, 1);

    // A screen without an identifier takes part in nothing.
    world.desktop.list = {{std::nullopt, {0, 0, 1440, 900}, {0, 0, 1440, 872}, {0, 0, 1440, 900}},
                          screenAt("2", 1440, 1280, 800, 900)};
    world.desktop.announceScreenChange();
    world.run();
    EXPECT_THAT(world.visibleStrips(), ElementsAre("2"));
}

TEST_F(TaskbarStripControllerTest, AFullScreenWindowOfAnotherApplicationOrdersThatDisplaysStripOutUntilItGoes)
{
    twoScreens();
    start();
    world.turnOn();
    world.configure([](auto& config) { config.taskbar.displayMode = TaskbarDisplayMode::everyDisplay; });
    world.run();
    RecordingPanel* second = world.strip("2");
    ASSERT_NE(second, nullptr);

    // The window server counts from the top left: the second screen is 800
    // high and sits at the top of the 900-point main screen's space.
    const auto video = world.windowServer.open({.ownerPID = 77, .x = 1441, .y = 101, .width = 1278, .height = 799});
    world.advance(1.0);
    EXPECT_THAT(world.visibleStrips(), ElementsAre("1"));
    EXPECT_EQ(world.strip("2"), second) << "ordered out, kept";

    world.windowServer.close(video);
    world.advance(1.0);
    EXPECT_THAT(world.visibleStrips(), ElementsAre("1", "2"));
    EXPECT_EQ(world.strip("2"), second) << "the same panel returns";
}

// Reading the windows asks the X server, which may keep the reader waiting
// as long as it is busy: the strip reads them on a queue of its own, never
// on the main queue, which draws the desktop, and goes by what it read once
// the reading is back.
TEST_F(TaskbarStripControllerTest, TheWindowsOnScreenAreReadOffTheMainQueue)
{
    // Started where the application starts it.
    world.taskbar.app.scheduler.mainQueue()->async([this] { world.controller->start(); });
    world.run();
    world.turnOn();
    const auto video = world.windowServer.open({.ownerPID = 77, .x = 0, .y = 0, .width = 1440, .height = 900});
    world.advance(1.0);
    EXPECT_TRUE(world.visibleStrips().empty());
    world.windowServer.close(video);
    world.desktop.announceSpaceChange();
    world.run();
    EXPECT_THAT(world.visibleStrips(), ElementsAre("1"));

    EXPECT_GE(world.windowReads.elsewhere(), 2);
    EXPECT_EQ(world.windowReads.onTheMainQueue(), 0);
}

// Until the windows on screen are first read, nobody knows whether a
// full-screen video plays: the strip neither shows nor hides on that, and
// goes by the first reading once it is back. A server that gives no list
// shows no full-screen window.
struct FirstReadingCase {
    std::string name;
    std::function<void(StripWorld&)> desktop;
    bool shown;
};

class FirstReadingTest : public TaskbarStripControllerTest, public ::testing::WithParamInterface<FirstReadingCase> {};

TEST_P(FirstReadingTest, TheStripShowsOrStaysAwayByTheFirstReadingOfTheWindows)
{
    GetParam().desktop(world);
    start();
    world.turnOn();
    ASSERT_EQ(world.windowReads.elsewhere(), 1);

    EXPECT_EQ(world.visibleStrips(), GetParam().shown ? std::vector<std::string>{"1"} : std::vector<std::string>{});
    const RecordingPanel* strip = world.strip("1");
    EXPECT_EQ(strip != nullptr ? strip->orderedFront : 0, GetParam().shown ? 1 : 0)
        << "the strip came up before the windows were read";
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, FirstReadingTest,
    ::testing::Values(
        FirstReadingCase{"AFullScreenVideo",
                         [](StripWorld& world) {
                             world.windowServer.open({.ownerPID = 77, .x = 0, .y = 0, .width = 1440, .height = 900});
                         },
                         false},
        FirstReadingCase{"AWindow",
                         [](StripWorld& world) {
                             world.windowServer.open({.ownerPID = 77, .x = 10, .y = 10, .width = 300, .height = 200});
                         },
                         true},
        FirstReadingCase{"NoList", [](StripWorld& world) { world.windowServer.answerWith(std::nullopt); }, true}),
    [](const auto& row) { return row.param.name; });

// Without the desktop's word the windows on screen are read at the
// refresh's every second. A list that differs from the last is gone by at
// once and starts no reading of its own: a window that keeps changing (a
// title that counts, a window being moved) would otherwise have the X
// server read back to back.
TEST(TaskbarStripWithoutWatchTest, AWindowThatKeepsChangingIsReadOnceASecond)
{
    StripWorld world(false);
    const auto moving = world.windowServer.open({.ownerPID = 77, .x = 10, .y = 10, .width = 300, .height = 200});
    int moves = 0;
    world.windowReads.afterEachReading = [&] {
        if (++moves < 100)
            world.windowServer.setBounds(moving, 10 + moves, 10, 300, 200);
    };
    world.controller->start();
    world.turnOn();
    EXPECT_THAT(world.visibleStrips(), ElementsAre("1"));
    const int first = world.windowReads.elsewhere();
    EXPECT_EQ(first, 1);
    world.advance(3.0);
    EXPECT_EQ(world.windowReads.elsewhere(), first + 3);
}

struct FullScreenCase {
    std::string name;
    std::string window;
    bool fullScreen;
};

class FullScreenTest : public ::testing::TestWithParam<FullScreenCase> {};

TEST_P(FullScreenTest, OnlyAnotherApplicationsOrdinaryWindowCoveringTheDisplayWithin2PointsCounts)
{
    const auto list = platform::json::parse("[" + GetParam().window + "]");
    EXPECT_EQ(showsFullScreenWindow(list, Rect(0, 0, 1440, 900), 4242), GetParam().fullScreen) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FullScreenTest,
    ::testing::Values(
        FullScreenCase{"exact", R"({"layer":0,"ownerPID":7,"bounds":{"X":0,"Y":0,"Width":1440,"Height":900}})", true},
        FullScreenCase{"2 pt off", R"({"layer":0,"ownerPID":7,"bounds":{"X":2,"Y":-2,"Width":1438,"Height":902}})", true},
        FullScreenCase{"no owner", R"({"layer":0,"bounds":{"X":0,"Y":0,"Width":1440,"Height":900}})", true},
        FullScreenCase{"ours", R"({"layer":0,"ownerPID":4242,"bounds":{"X":0,"Y":0,"Width":1440,"Height":900}})", false},
        FullScreenCase{"a panel", R"({"layer":3,"ownerPID":7,"bounds":{"X":0,"Y":0,"Width":1440,"Height":900}})", false},
        FullScreenCase{"2.5 pt off", R"({"layer":0,"ownerPID":7,"bounds":{"X":0,"Y":0,"Width":1440,"Height":897.5}})", false},
        FullScreenCase{"no bounds", R"({"layer":0,"ownerPID":7})", false},
        FullScreenCase{"no layer", R"({"ownerPID":7,"bounds":{"X":0,"Y":0,"Width":1440,"Height":900}})", false}));

TEST(TaskbarFullScreen, AListThatIsNotAListCountsAsEmpty)
{
    EXPECT_FALSE(showsFullScreenWindow(std::nullopt, Rect(0, 0, 10, 10), 1));
    EXPECT_FALSE(showsFullScreenWindow(platform::json::parse("{}"), Rect(0, 0, 10, 10), 1));
}

TEST_F(TaskbarStripControllerTest, ChangingTheEdgeMovesEveryStripAndASideStripEndsUnderTheTopBar)
{
    twoScreens();
    start();
    world.turnOn();
    world.configure([](auto& config) {
        config.taskbar.displayMode = TaskbarDisplayMode::everyDisplay;
        config.taskbar.position = TaskbarPosition::left;
    });
    world.run();
    EXPECT_EQ(world.strip("1")->frame(), Rect(0, 0, 72, 872));
    EXPECT_EQ(world.strip("2")->frame(), Rect(1440, 0, 72, 772));
    world.configure([](auto& config) { config.taskbar.position = TaskbarPosition::right; });
    world.run();
    EXPECT_EQ(world.strip("1")->frame(), Rect(1368, 0, 72, 872));

    // Nothing reaches the window system when nothing changed.
    const int changes = world.strip("1")->frameChanges;
    const int fronts = world.strip("1")->orderedFront;
    world.advance(3.0);
    EXPECT_EQ(world.strip("1")->frameChanges, changes);
    EXPECT_EQ(world.strip("1")->orderedFront, fronts);
}

TEST_F(TaskbarStripControllerTest, APublishedWindowListRePlacesThePanelsWithoutShowingOrHidingThem)
{
    start();
    world.turnOn();
    world.strip("1")->setFrame({5, 5, 5, 5});
    world.strip("1")->orderOut();
    world.taskbar.agentReports({testing::windowRecord(1, 10, "org.example.A", "A")});
    world.taskbar.refresh();
    EXPECT_EQ(world.strip("1")->frame(), Rect(0, 0, 1440, 52));
    EXPECT_FALSE(world.strip("1")->isVisible());
}

// At rest a strip asks the window agent nothing: a title, a position or a
// size that changed is asked for at the next second, a list that did not
// come is asked for again every second, and nothing is asked while no strip
// shows.
TEST_F(TaskbarStripControllerTest, WhileAStripShowsTheWindowListIsAskedForOnlyWhenTheDesktopSaysItChanged)
{
    start();
    world.advance(3.0);
    EXPECT_EQ(world.taskbar.agent->windowListRequests, 0);
    world.turnOn();
    world.advance(1.0);
    int before = world.taskbar.agent->windowListRequests;
    EXPECT_GE(before, 1);
    world.advance(5.0);
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before) << "nothing changed";

    const auto window = world.windowServer.open({.ownerPID = 77, .x = 10, .y = 10, .width = 300, .height = 200});
    world.run();
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before + 1) << "a new window is asked for at once";
    world.advance(3.0);
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before + 1);

    world.windowServer.setBounds(window, 20, 20, 300, 200);
    world.windowListWatch.announceDetailChange();
    world.run();
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before + 1) << "a move waits for the next second";
    world.advance(1.0);
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before + 2) << "once for both";
    world.advance(3.0);
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before + 2);

    // An agent that gives no list is asked again every second until it does.
    world.taskbar.agent->windowsData.reset();
    world.windowListWatch.announceDetailChange();
    world.advance(3.0);
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before + 5);
    world.taskbar.agent->windowsData = std::string("[]");
    world.advance(3.0);
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before + 6);

    world.model().setRuntimePaused(true);
    world.run();
    const int paused = world.taskbar.agent->windowListRequests;
    world.windowListWatch.announceDetailChange();
    world.advance(3.0);
    EXPECT_EQ(world.taskbar.agent->windowListRequests, paused);
}

// A desktop that does not tell of its windows' changes leaves the strip to
// ask every second, and to read the window server every second for a
// full-screen window.
TEST(TaskbarStripWithoutWatchTest, WithoutTheDesktopsWordTheStripAsksEverySecond)
{
    StripWorld world(false);
    world.controller->start();
    world.turnOn();
    const int before = world.taskbar.agent->windowListRequests;
    world.advance(3.0);
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before + 3);

    world.windowServer.open({.ownerPID = 77, .x = 0, .y = 0, .width = 1440, .height = 900});
    world.advance(1.0);
    EXPECT_TRUE(world.visibleStrips().empty()) << "the full-screen window was read without a word";
}

// The desktop's word that its windows changed brings the list at once; a
// burst of such words while the agent answers makes one request more, not
// one each, and no strip on screen asks nothing.
TEST_F(TaskbarStripControllerTest, AChangeOfTheDesktopsWindowsBringsTheListAtOnceWhileAStripShows)
{
    world.taskbar.agentReports({testing::windowRecord(1, 10, "org.example.A", "A")});
    start();
    world.windowListWatch.announceChange();
    world.run();
    EXPECT_EQ(world.taskbar.agent->windowListRequests, 0) << "no strip shows";

    world.turnOn();
    world.advance(1.0);
    world.taskbar.agent->replyDelay = platform::seconds(0.05);
    const int before = world.taskbar.agent->windowListRequests;
    world.taskbar.agentReports({testing::windowRecord(1, 10, "org.example.A", "A"),
                                testing::windowRecord(2, 20, "org.example.B", "B")});
    world.windowListWatch.announceChange();
    world.run();
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before + 1) << "asked at once, not at the next tick";
    for (int change = 0; change < 5; ++change)
        world.windowListWatch.announceChange();
    world.run();
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before + 1) << "one request is out at a time";
    world.advance(0.05);
    EXPECT_EQ(world.model().currentWindows.get().size(), 2u);
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before + 2) << "the changes meanwhile ask once more";
    world.advance(0.05);
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before + 2);

    world.controller->stop();
    world.windowListWatch.announceChange();
    world.run();
    EXPECT_EQ(world.windowListWatch.observerCount(), 0u);
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before + 2);
}

// The window agent lists by the settings it has taken, which reach it only
// after the model's save: the strip asks again once the agent said it took
// them, so that a new scope shows although no window changed.
TEST_F(TaskbarStripControllerTest, ASettingsChangeIsAskedForAgainOnceTheWindowAgentHasTakenIt)
{
    using vantrel::core::AltTabScope;
    // Window 1 on this desktop, window 2 on another.
    const auto listed = [](AltTabScope scope) {
        std::vector<vantrel::core::VantrelWindowRecord> windows{testing::windowRecord(1, 10, "org.example.A", "A")};
        if (scope == AltTabScope::allSpaces)
            windows.push_back(testing::windowRecord(2, 20, "org.example.B", "B"));
        return windows;
    };
    const auto shown = [&] {
        std::vector<std::uint32_t> numbers;
        for (const auto& window : world.model().currentWindows.get())
            numbers.push_back(window.windowID);
        return numbers;
    };
    world.taskbar.agentReports(listed(AltTabScope::allSpaces));
    world.taskbar.agent->replyDelay = platform::seconds(0.05);
    world.taskbar.agent->takeConfig = [&](const vantrel::core::VantrelConfig& config) {
        world.taskbar.agentReports(listed(config.altTab.scope));
    };
    start();
    world.turnOn();
    world.model().startEngineIfNeeded();
    world.advance(1.0);
    ASSERT_THAT(shown(), ElementsAre(1, 2));

    for (const AltTabScope scope : {AltTabScope::currentSpace, AltTabScope::allSpaces, AltTabScope::currentSpace}) {
        world.configure([scope](auto& config) { config.altTab.scope = scope; });
        world.advance(1.0);
        std::vector<std::uint32_t> expected{1};
        if (scope == AltTabScope::allSpaces)
            expected.push_back(2);
        EXPECT_EQ(shown(), expected) << "scope " << vantrel::core::rawValue(scope);
    }
}

// The window agent says yes to settings once its main thread has taken
// them, on the line the strip's requests share. A probe that times out
// meanwhile closes that line, and the yes is lost with it: the settings are
// sent again once the agent answers, and the strip asks again after its
// yes, so that it does not keep the list of the old settings.
TEST_F(TaskbarStripControllerTest, SettingsWhoseYesWasLostAreSentAgainAndTheListAskedForAgain)
{
    using vantrel::core::AltTabScope;
    const auto listed = [](AltTabScope scope) {
        std::vector<vantrel::core::VantrelWindowRecord> windows{testing::windowRecord(1, 10, "org.example.A", "A")};
        if (scope == AltTabScope::allSpaces)
            windows.push_back(testing::windowRecord(2, 20, "org.example.B", "B"));
        return windows;
    };
    const auto shown = [&] {
        std::vector<std::uint32_t> numbers;
        for (const auto& window : world.model().currentWindows.get())
            numbers.push_back(window.windowID);
        return numbers;
    };
    vantrel::ipc::VantrelAgentHealth record;
    record.agentID = std::string(windowAgentEntry.key);
    record.protocolVersion = vantrel::ipc::VantrelAgentProtocolVersion::current;
    world.taskbar.agent->healthRecord = vantrel::ipc::encodeAgentHealthData(record);
    world.taskbar.agentReports(listed(AltTabScope::allSpaces));
    world.taskbar.agent->takeConfig = [&](const vantrel::core::VantrelConfig& config) {
        world.taskbar.agentReports(listed(config.altTab.scope));
    };
    start();
    world.turnOn();
    world.model().startEngineIfNeeded();
    world.advance(1.0);
    ASSERT_THAT(shown(), ElementsAre(1, 2));

    // Its main thread is busy: the settings wait, and so does a probe,
    // past its deadline. The strip's request made at the change is
    // answered before under the old settings.
    world.taskbar.agent->replyDelay = platform::seconds(1.5);
    world.taskbar.agent->settingsDelay = platform::seconds(3);
    const int invalidations = world.taskbar.connection->invalidations;
    world.configure([](auto& config) { config.altTab.scope = AltTabScope::currentSpace; });
    world.advance(0.5);
    world.model().probeAgentHealth(windowAgentEntry.key);
    world.advance(5.0);
    ASSERT_GT(world.taskbar.connection->invalidations, invalidations) << "the probe timed out";
    ASSERT_THAT(shown(), ElementsAre(1, 2)) << "no yes came";

    world.taskbar.agent->replyDelay = platform::seconds(0.05);
    world.taskbar.agent->settingsDelay.reset();
    world.model().probeAgentHealth(windowAgentEntry.key);
    world.advance(1.0);
    EXPECT_THAT(shown(), ElementsAre(1));
}

// Whatever asks for the list while another request is out (a desktop
// switch, a screen change, a settings change) asks once more as soon as
// that request is answered: what it changed is in the next list.
struct RefreshWhileOutCase {
    std::string name;
    std::function<void(StripWorld&)> change;
};

class RefreshWhileOutTest : public TaskbarStripControllerTest,
                            public ::testing::WithParamInterface<RefreshWhileOutCase> {};

TEST_P(RefreshWhileOutTest, AChangeWhileAListIsOutIsAskedForOnceThatListIsAnswered)
{
    start();
    world.turnOn();
    world.advance(1.0);
    world.taskbar.agent->replyDelay = platform::seconds(0.5);
    const int before = world.taskbar.agent->windowListRequests;
    world.windowListWatch.announceChange();
    world.run();
    ASSERT_EQ(world.taskbar.agent->windowListRequests, before + 1);

    const std::vector<vantrel::core::VantrelWindowRecord> after{testing::windowRecord(3, 30, "org.example.C", "C")};
    world.taskbar.agentReports(after);
    GetParam().change(world);
    world.run();
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before + 1) << "one request is out at a time";
    world.advance(0.5);
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before + 2) << "asked once more as the first was answered";
    world.advance(0.5);
    EXPECT_EQ(world.model().currentWindows.get(), after);
    world.advance(3.0);
    EXPECT_EQ(world.taskbar.agent->windowListRequests, before + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RefreshWhileOutTest,
    ::testing::Values(
        RefreshWhileOutCase{"DesktopSwitch", [](StripWorld& world) { world.desktop.announceSpaceChange(); }},
        RefreshWhileOutCase{"ScreenChange", [](StripWorld& world) { world.desktop.announceScreenChange(); }},
        RefreshWhileOutCase{"SettingsChange",
                            [](StripWorld& world) {
                                world.configure([](auto& config) { config.taskbar.showLabels = false; });
                            }}),
    [](const auto& row) { return row.param.name; });

// A desktop switch can take a full-screen window off screen, or bring one
// back, without any word of the window list: the strip reads the windows
// on screen again at the switch.
TEST_F(TaskbarStripControllerTest, AFullScreenWindowADesktopSwitchTakesAwayGivesTheStripBack)
{
    start();
    world.turnOn();
    world.windowServer.open({.ownerPID = 77, .x = 0, .y = 0, .width = 1440, .height = 900});
    world.advance(1.0);
    ASSERT_TRUE(world.visibleStrips().empty());

    world.windowServer.answerWith(platform::json::parse("[]"));
    world.desktop.announceSpaceChange();
    world.run();
    EXPECT_THAT(world.visibleStrips(), ElementsAre("1")) << "the player stayed on the other desktop";

    world.windowServer.answerNormally();
    world.desktop.announceSpaceChange();
    world.run();
    EXPECT_TRUE(world.visibleStrips().empty()) << "back where the player is";
}

TEST_F(TaskbarStripControllerTest, PausingHidesStripsTrayAndPreviewAndGivesTheDockBack)
{
    start();
    world.turnOn();
    world.run();
    EXPECT_TRUE(world.systemSettings.values().dockAutohides) << "the dock hides behind the strip";
    world.panels.stripActions["1"].openTray();
    ASSERT_TRUE(world.panels.tray->isVisible());
    const int before = hides();

    world.model().setRuntimePaused(true);
    world.run();
    EXPECT_TRUE(world.visibleStrips().empty());
    EXPECT_FALSE(world.panels.tray->isVisible());
    EXPECT_GT(hides(), before);
    EXPECT_FALSE(world.systemSettings.values().dockAutohides);
    EXPECT_FALSE(world.controller->previewDismissInstalled());

    world.model().setRuntimePaused(false);
    world.run();
    EXPECT_THAT(world.visibleStrips(), ElementsAre("1"));
    EXPECT_TRUE(world.controller->previewDismissInstalled());
}

TEST_F(TaskbarStripControllerTest, AFirstRunNeverTouchesTheDock)
{
    platform::SimSystemSettings::Values user;
    user.dockAutohides = true;
    world.systemSettings.setValues(user);
    start();
    world.configure([](auto& config) { config.taskbar.position = TaskbarPosition::left; });
    world.run();
    world.controller->stop();
    world.run();
    EXPECT_EQ(world.systemSettings.values(), user);
    for (const std::string& call : world.systemSettings.calls())
        EXPECT_TRUE(call.starts_with("read")) << call;
}

// The dock that the strip hid comes back whenever the strip goes, also
// where the configuration no longer says that the application may manage
// the dock.
TEST_F(TaskbarStripControllerTest, ADockHiddenBeforeOnboardingCompletedComesBackWhenWindowsModeGoesOff)
{
    start();
    world.configure([](auto& config) { config.windowsMode = true; });
    world.run();
    ASSERT_TRUE(world.systemSettings.values().dockAutohides);
    world.configure([](auto& config) { config.windowsMode = false; });
    world.run();
    EXPECT_FALSE(world.systemSettings.values().dockAutohides);
}

TEST_F(TaskbarStripControllerTest, ALocalDataResetGivesTheDockBack)
{
    start();
    world.turnOn();
    world.run();
    ASSERT_TRUE(world.systemSettings.values().dockAutohides);
    world.model().resetLocalData();
    world.run();
    EXPECT_TRUE(world.visibleStrips().empty());
    EXPECT_FALSE(world.systemSettings.values().dockAutohides);
}

TEST_F(TaskbarStripControllerTest, HideMacOSDockOffShowsTheDockWhileTheStripShows)
{
    start();
    world.turnOn();
    world.run();
    world.configure([](auto& config) { config.taskbar.hideMacOSDock = false; });
    world.run();
    EXPECT_THAT(world.visibleStrips(), ElementsAre("1"));
    EXPECT_FALSE(world.systemSettings.values().dockAutohides);
}

// The dock is the application's to give back as it ends (the shell's
// termination tests), not the strip's.
TEST_F(TaskbarStripControllerTest, StoppingClosesEveryStripAndEndsItsTimer)
{
    start();
    world.turnOn();
    world.run();
    world.controller->stop();
    EXPECT_TRUE(world.panels.strips.empty());
    const int requests = world.taskbar.agent->windowListRequests;
    world.advance(3.0);
    EXPECT_EQ(world.taskbar.agent->windowListRequests, requests) << "the timer is gone";
}

// The application gives the dock back once the strip has stopped, and takes
// its parts apart after that: a change of the configuration then (a
// settings page committing an edit as it goes), a desktop switch or a
// pause asks nothing of the dock, which stays given back, and brings no
// strip back.
TEST_F(TaskbarStripControllerTest, OnceStoppedNothingAsksForTheDockOrAStripAgain)
{
    start();
    world.turnOn();
    world.run();
    ASSERT_TRUE(world.systemSettings.values().dockAutohides);
    world.desktop.announceScreenChange();
    world.controller->stop();
    world.dock->restoreDock();
    ASSERT_FALSE(world.systemSettings.values().dockAutohides);
    world.systemSettings.clearCalls();

    world.configure([](auto& config) { config.taskbar.position = TaskbarPosition::left; });
    world.desktop.announceSpaceChange();
    world.model().setRuntimePaused(true);
    world.model().setRuntimePaused(false);
    world.advance(3.0);
    EXPECT_FALSE(world.systemSettings.values().dockAutohides) << "the dock was hidden again after the end";
    EXPECT_EQ(world.systemSettings.calls(), std::vector<std::string>{});
    EXPECT_TRUE(world.panels.strips.empty());
}

TEST_F(TaskbarStripControllerTest, AChangedSetOfVisibleStripsHidesThePreviewAndTheLastOneRemovesTheDismissal)
{
    twoScreens();
    start();
    world.turnOn();
    EXPECT_TRUE(world.controller->previewDismissInstalled());
    int before = hides();
    world.configure([](auto& config) { config.taskbar.displayMode = TaskbarDisplayMode::everyDisplay; });
    world.run();
    EXPECT_GT(hides(), before);

    before = hides();
    world.advance(1.0);
    EXPECT_EQ(hides(), before) << "an unchanged set hides nothing";

    world.windowServer.open({.ownerPID = 77, .x = 0, .y = 0, .width = 1440, .height = 900});
    world.windowServer.open({.ownerPID = 77, .x = 1440, .y = 100, .width = 1280, .height = 800});
    world.advance(1.0);
    EXPECT_TRUE(world.visibleStrips().empty());
    EXPECT_FALSE(world.controller->previewDismissInstalled());
}

TEST_F(TaskbarStripControllerTest, AScreenChangeHidesThePreviewAndReplacesTheStrips)
{
    start();
    world.turnOn();
    const int before = hides();
    world.desktop.list = {screenAt("1", 0, 1920, 1080, 1080)};
    world.desktop.announceScreenChange();
    world.run();
    EXPECT_GT(hides(), before);
    EXPECT_EQ(world.strip("1")->frame(), Rect(0, 0, 1920, 52));
}

TEST_F(TaskbarStripControllerTest, TheStartButtonOpensTheLauncherOnItsDisplayOrTheSettingsWithoutWindowsMode)
{
    twoScreens();
    start();
    world.turnOn();
    world.configure([](auto& config) { config.taskbar.displayMode = TaskbarDisplayMode::everyDisplay; });
    world.run();
    world.panels.stripActions["2"].openLauncher();
    world.model().setRuntimePaused(true);
    world.controller->startButtonPressed("2");
    world.controller->startButtonPressed("9");
    EXPECT_THAT(world.requests, ElementsAre("launcher 2", "settings", "settings"));
}

// --- The tray panel.

class TrayPanelTest : public TaskbarStripControllerTest {
protected:
    void SetUp() override
    {
        twoScreens();
        start();
        world.turnOn();
        world.configure([](auto& config) { config.taskbar.displayMode = TaskbarDisplayMode::everyDisplay; });
        world.run();
    }
    void openTray(const std::string& displayID) { world.panels.stripActions[displayID].openTray(); }
    RecordingPanel& tray() { return *world.panels.tray; }
};

TEST_F(TrayPanelTest, TheClockOpensTheTrayAndASecondPressClosesItWhileAnotherStripsClockMovesIt)
{
    openTray("1");
    ASSERT_NE(world.panels.tray, nullptr);
    EXPECT_TRUE(tray().isVisible());
    EXPECT_EQ(world.controller->trayDisplayID(), "1");
    EXPECT_THAT(world.requests, ElementsAre("start runtime"));
    EXPECT_TRUE(world.controller->trayMonitorsInstalled());
    openTray("1");
    EXPECT_FALSE(tray().isVisible());
    EXPECT_FALSE(world.controller->trayMonitorsInstalled());

    openTray("1");
    openTray("2");
    EXPECT_TRUE(tray().isVisible());
    EXPECT_EQ(world.controller->trayDisplayID(), "2");
    EXPECT_GE(tray().frame().minX(), 1440) << "on the second screen";
    EXPECT_EQ(tray().contents, 3) << "a new flyout on every showing";
}

TEST_F(TrayPanelTest, ClicksOnTheStripKeepTheTrayButBlankClicksAndClicksElsewhereCloseIt)
{
    openTray("1");
    world.monitors.local(MonitoredEventKinds::buttonDown, world.strip("1")->window());
    world.monitors.local(MonitoredEventKinds::buttonDown, tray().window());
    EXPECT_TRUE(tray().isVisible());

    world.taskbar.app.center.post(taskbarBlankClickedNotification);
    world.run();
    EXPECT_FALSE(tray().isVisible());

    openTray("1");
    world.monitors.local(MonitoredEventKinds::buttonDown, std::nullopt);
    EXPECT_FALSE(tray().isVisible()) << "a press in another window of the application";

    openTray("1");
    world.monitors.global();
    world.run();
    EXPECT_FALSE(tray().isVisible()) << "a press in another application";
}

TEST_F(TrayPanelTest, ReportedHeightsAreClampedToTheScreen)
{
    openTray("1");
    EXPECT_EQ(tray().frame().height(), 560) << "before any report";
    tray().content.heightChange(150);
    EXPECT_EQ(tray().frame().height(), 200);
    tray().content.heightChange(2000);
    EXPECT_EQ(tray().frame().height(), 808) << "900 less 92";
    const int changes = tray().frameChanges;
    tray().content.heightChange(808.3);
    EXPECT_EQ(tray().frameChanges, changes) << "within half a point nothing moves";
    tray().content.heightChange(0.5);
    EXPECT_EQ(world.controller->trayPanelHeight(), 808);

    world.desktop.list = {screenAt("1", 0, 600, 400, 400)};
    world.controller->setTrayPanelHeight(2000);
    EXPECT_EQ(tray().frame().height(), 360) << "the ceiling never goes below 360";
}

TEST_F(TrayPanelTest, AtTheBottomTheTraySits12PointsFromTheRightAnd8AboveTheStrip)
{
    world.desktop.list = {{"1", {0, 0, 1440, 900}, {0, 0, 1440, 872}, {0, 0, 1440, 900}}};
    world.run();
    openTray("1");
    EXPECT_EQ(tray().frame(), Rect(1440 - 12 - 380, 60, 380, 560));
}

TEST_F(TrayPanelTest, TheTrayFollowsItsStripAndGoesWithIt)
{
    openTray("2");
    world.configure([](auto& config) { config.taskbar.position = TaskbarPosition::left; });
    world.run();
    EXPECT_EQ(tray().frame().minX(), 1440 + 72 + 8) << "re-fitted beside the side strip";

    world.windowServer.open({.ownerPID = 77, .x = 1440, .y = 100, .width = 1280, .height = 800});
    world.advance(1.0);
    EXPECT_FALSE(tray().isVisible()) << "its strip went for a full-screen window";
}

TEST_F(TrayPanelTest, TheTraysActionsCloseItFirst)
{
    openTray("2");
    tray().content.openLauncher();
    EXPECT_FALSE(tray().isVisible());
    openTray("1");
    tray().content.openTraySettings();
    openTray("1");
    tray().content.openTaskManager();
    openTray("1");
    tray().content.captureScreenshot();
    EXPECT_FALSE(tray().isVisible());
    world.advance(0.1);
    EXPECT_EQ(world.requests.back(), "start runtime") << "the capture waits until the tray is gone";
    world.advance(0.06);
    EXPECT_EQ(world.requests.back(), "capture region");
    openTray("1");
    tray().content.quit();
    EXPECT_TRUE(tray().isVisible()) << "quitting does not close the tray first";
    EXPECT_THAT(world.requests, ElementsAre("start runtime", "launcher 2", "start runtime", "settings tray",
                                            "start runtime", "task manager", "start runtime", "start runtime",
                                            "capture region", "start runtime", "quit"));
}

TEST_F(TrayPanelTest, ARefusedMonitorIsSimplyAbsent)
{
    world.monitors.refuse = true;
    openTray("1");
    EXPECT_TRUE(tray().isVisible());
    EXPECT_FALSE(world.controller->trayMonitorsInstalled());
}

// --- Hover-preview dismissal.

TEST_F(TaskbarStripControllerTest, ClicksDragsAndScrollsOutsideTheStripsHideThePreviewButNotOnAStrip)
{
    start();
    world.turnOn();
    world.advance(0.5);
    int before = hides();
    world.monitors.local(MonitoredEventKinds::buttonDown, world.strip("1")->window());
    world.monitors.local(MonitoredEventKinds::scrollWheel, world.strip("1")->window());
    EXPECT_EQ(hides(), before);

    world.panels.stripActions["1"].openTray();
    world.monitors.local(MonitoredEventKinds::scrollWheel, world.panels.tray->window());
    world.monitors.local(MonitoredEventKinds::buttonDrag, std::nullopt);
    world.run();
    EXPECT_EQ(hides(), before + 2);
    world.monitors.global();
    world.run();
    EXPECT_EQ(hides(), before + 2) << "other applications are not watched for the preview";
}

TEST_F(TaskbarStripControllerTest, TheCleanupTickHidesAShownPreviewOnceNoStripShows)
{
    start();
    world.turnOn();
    const auto window = testing::windowRecord(42, 10, "org.example.Mail", "Mail", "inbox");
    world.taskbar.previews().beginTaskbarPreviewHover(window, {window});
    world.advance(0.5);
    ASSERT_EQ(world.taskbar.previews().previewedWindowID(), 42u);
    EXPECT_TRUE(world.controller->previewCleanupRunning());
    int before = hides();
    world.advance(0.2);
    EXPECT_EQ(hides(), before);

    // Strips gone without a refresh: the next tick hides the preview.
    world.strip("1")->orderOut();
    world.advance(0.08);
    EXPECT_GT(hides(), before);
    EXPECT_FALSE(world.controller->previewCleanupRunning()) << "with the card gone the clean-up rests";
    EXPECT_TRUE(world.controller->previewDismissInstalled()) << "the click dismissal stays with the strip";
}

// With the strip shown and nothing happening, the controller's only timer is
// its refresh: the preview clean-up runs only while a card is up, and ends
// with it.
TEST_F(TaskbarStripControllerTest, AtRestOnlyTheRefreshWakesTheStripAndThePreviewCleanUpLivesWithTheCard)
{
    start();
    world.turnOn();
    world.advance(2.0);
    EXPECT_TRUE(world.controller->previewDismissInstalled());
    EXPECT_FALSE(world.controller->previewCleanupRunning());

    const auto window = testing::windowRecord(42, 10, "org.example.Mail", "Mail", "inbox");
    world.taskbar.previews().beginTaskbarPreviewHover(window, {window});
    world.advance(0.5);
    EXPECT_TRUE(world.controller->previewCleanupRunning());

    world.taskbar.previews().endTaskbarPreviewHover(std::nullopt);
    EXPECT_FALSE(world.controller->previewCleanupRunning());

    // A card the window agent refuses is not up either.
    world.taskbar.agent->previewAnswer = false;
    world.taskbar.previews().beginTaskbarPreviewHover(window, {window});
    world.advance(0.5);
    world.run();
    EXPECT_EQ(world.taskbar.agent->previews.size(), 2u);
    EXPECT_FALSE(world.controller->previewCleanupRunning());

    // At rest the main queue wakes once a second for the refresh, and for
    // nothing else of the strip's.
    int wakes = 0;
    auto& scheduler = world.taskbar.app.scheduler;
    const auto end = scheduler.uptime() + platform::seconds(10.0);
    while (scheduler.advanceToNextWork() && scheduler.uptime() <= end)
        ++wakes;
    EXPECT_LE(wakes, 10);
}

} // namespace
} // namespace tervalin::app
