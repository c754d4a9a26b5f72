// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/TaskbarWorld.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonWriter.h"
#include "VantrelCore/Geometry/TaskbarClickRequest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using ::testing::ElementsAre;
using testing::TaskbarWorld;
using testing::windowRecord;
using vantrel::core::TaskbarAppCommand;
using vantrel::core::TaskbarAppMenuAction;
using vantrel::core::TaskbarClickBehavior;
using vantrel::core::VantrelWindowRecord;

// The installed application, its window records, the pins and the expected requests all have to
// carry this same identifier.
const std::string finder = "com.apple.finder";

// Builds a menu answer for the agent with the library's own encoder, so the tests do not spell out
// its field names by hand.
std::string actionsJSON(const std::vector<TaskbarAppMenuAction>& actions)
{
    return platform::json::write(vantrel::core::encode(actions), platform::json::WriteStyle::compact);
}

// Starts each test with four known windows already applied and the request counts back at zero.
// The refresh in the constructor has asked for the menus of the running applications, and that
// still counts towards the eight-second limit, so tests that want Finder's or Mail's menu asked
// for again first advance the clock by 9.
class TaskbarWindowActionsTest : public ::testing::Test {
protected:
    TaskbarWindowActionsTest()
    {
        world.applications.install(finder, "Finder");
        world.agentReports(windows);
        world.refresh();
        // Reset only after the refresh, which itself asks for the window list and the menus;
        // otherwise the tests would count those requests as their own.
        world.agent->windowListRequests = 0;
        world.agent->menuRequests.clear();
    }

    TaskbarWorld world;
    // Declared before the list below, which copies it while the members are initialised in this
    // order.
    VantrelWindowRecord inbox = windowRecord(1, 10, "org.example.Mail", "Mail", "inbox");
    // The trailing true marks a minimised window: Home and Documents are, Downloads is not.
    std::vector<VantrelWindowRecord> windows{inbox, windowRecord(5, 20, finder, "Finder", "Home", true),
                                             windowRecord(6, 20, finder, "Finder", "Downloads"),
                                             windowRecord(7, 20, finder, "Finder", "Documents", true)};
};

TEST_F(TaskbarWindowActionsTest, AClickOnAPinSendsNoWindowAndTheConfiguredBehaviour)
{
    world.configure([](auto& config) { config.taskbar.clickBehavior = TaskbarClickBehavior::raiseOnly; });
    world.actions().clickTaskbarPinned(finder);
    world.run();

    ASSERT_EQ(world.agent->clicks.size(), 1u);
    const platform::json::Value sent = platform::json::parse(world.agent->clicks[0]);
    const platform::json::Reader reader(sent);
    // Checked on the JSON itself, so this is about what was sent and not about what the decoder
    // makes of it.
    EXPECT_TRUE(reader.member("window").isAbsent());
    const auto request = vantrel::core::decodeTaskbarClickRequest(reader);
    EXPECT_EQ(request.bundleID, finder);
    EXPECT_EQ(request.clickBehavior, TaskbarClickBehavior::raiseOnly);
}

// Clicks and commands ask for the list at once and again a moment later, a
// close only once.
struct RefreshCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Gets the actions as an argument because the cases are built before any fixture, and each
    // test has a world of its own.
    std::function<void(TaskbarWindowActions&, const VantrelWindowRecord&)> act;
    double secondAfter; // 0: no second request
};

// Adds the parameter to the prepared world; the tests of the base fixture are not run again for
// it.
class TaskbarRefreshAfterReplyTest : public TaskbarWindowActionsTest,
                                     public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(TaskbarRefreshAfterReplyTest, AsksForTheListAtOnceAndAgainWhenTheDesktopHasCaughtUp)
{
    const RefreshCase& c = GetParam();
    c.act(world.actions(), inbox);
    world.run();
    EXPECT_EQ(world.agent->windowListRequests, 1);
    if (c.secondAfter > 0) {
        // Looks 0.01 s before and after the expected moment, for a click at 0.17 and 0.19, so the
        // result does not hang on comparing doubles for equality.
        world.advance(c.secondAfter - 0.01);
        EXPECT_EQ(world.agent->windowListRequests, 1);
        world.advance(0.02);
        EXPECT_EQ(world.agent->windowListRequests, 2);
    }
    // Five more seconds show that no third request follows, and for a close not even a second.
    world.advance(5);
    EXPECT_EQ(world.agent->windowListRequests, c.secondAfter > 0 ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, TaskbarRefreshAfterReplyTest,
    ::testing::Values(
        RefreshCase{"Click", [](auto& actions, const auto& window) { actions.clickTaskbarWindow(window); }, 0.18},
        RefreshCase{"Command",
                    [](auto& actions, const auto& window) {
                        actions.performTaskbarAppCommand({TaskbarAppCommand::newWindow, window, window.bundleID, {}});
                    },
                    0.25},
        RefreshCase{"Close", [](auto& actions, const auto& window) { actions.closeTaskbarWindow(window); }, 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(TaskbarWindowActionsTest, ARefusedClickNamesTheWindowHelperAndALaterSuccessLeavesTheText)
{
    world.agent->clickAnswer = false;
    world.actions().clickTaskbarWindow(inbox);
    world.run();
    EXPECT_EQ(world.model->lastError.get(),
              "Window action was unavailable: Tervalin Window Helper or the window manager did not carry it out.");
    world.agent->clickAnswer = true;
    world.actions().clickTaskbarPinned(finder);
    world.run();
    // Each answered click makes one sound that carries its answer: false for the refused one, true
    // for the pin.
    EXPECT_THAT(world.sounds, ElementsAre(false, true));
    EXPECT_EQ(world.model->lastError.get(),
              "Window action was unavailable: Tervalin Window Helper or the window manager did not carry it out.");
}

TEST_F(TaskbarWindowActionsTest, RefusedCommandsAndClosesSayWhatWasUnavailable)
{
    world.agent->commandAnswer = false;
    // The reply is handed over directly, so the text and the sound come from the answer alone,
    // without a command being sent.
    world.actions().handleTaskbarAppCommandReply(false);
    EXPECT_EQ(world.model->lastError.get(),
              "App command was unavailable: Tervalin Window Helper or the window manager did not carry it out.");
    world.agent->closeAnswer = false;
    world.actions().closeTaskbarWindow(inbox);
    world.run();
    EXPECT_EQ(world.model->lastError.get(),
              "Window close was unavailable: Tervalin Window Helper or the window manager did not carry it out.");
    // The single false belongs to the refused command above.
    EXPECT_THAT(world.sounds, ElementsAre(false)) << "a close makes no sound";
    ASSERT_EQ(world.agent->closes.size(), 1u);
    // The close carries the whole window record, and it has to come back equal after decoding.
    EXPECT_EQ(vantrel::core::decodeTaskbarWindowRequest(
                  platform::json::Reader(platform::json::parse(world.agent->closes[0])))
                  .window,
              inbox);
}

TEST_F(TaskbarWindowActionsTest, MenuActionsAreAskedForAtMostEveryEightSecondsPerApplication)
{
    // Notes has no window and is not pinned, so the fixture's refresh has not asked for it and the
    // first call below goes through.
    world.agent->menuActionsData["org.example.Notes"] =
        actionsJSON({{"new", "New Window", TaskbarAppCommand::newWindow, std::nullopt}});
    world.actions().refreshTaskbarAppMenuActions("org.example.Notes");
    world.advance(7.9);
    world.actions().refreshTaskbarAppMenuActions("org.example.Notes");
    EXPECT_EQ(world.agent->menuRequests.size(), 1u);
    // This makes 9.0 s since the first request. The call turned away at 7.9 must not restart the
    // interval, or only 1.1 s would have passed here and the next call would be turned away too.
    world.advance(1.1);
    world.actions().refreshTaskbarAppMenuActions("org.example.Notes");
    // Lets the answer arrive before the model is read.
    world.run();
    EXPECT_EQ(world.agent->menuRequests.size(), 2u);
    EXPECT_EQ(world.model->taskbarAppMenuActions.get().at("org.example.Notes").at(0).title, "New Window");
}

TEST_F(TaskbarWindowActionsTest, AnAppliedListAsksForEveryRunningAndPinnedApplicationOnce)
{
    world.configure([](auto& config) { config.taskbar.pinned = {finder, "org.example.Notes"}; });
    // Gets past the limit left by the fixture's own requests for Finder and Mail.
    world.advance(9);
    world.refresh();
    // Finder is both running and pinned but is asked for once; Mail is only running and Notes only
    // pinned.
    EXPECT_EQ(world.agent->menuRequests.size(), 3u) << "Finder, Mail and Notes";
    world.refresh();
    EXPECT_EQ(world.agent->menuRequests.size(), 3u);
    // Valid JSON, but an object where a list is expected, so it is the decoding that fails. The
    // clock has to move on again before Mail is asked a second time.
    world.agent->menuActionsData["org.example.Mail"] = "{\"not\": \"a list\"}";
    world.advance(9);
    world.refresh();
    EXPECT_NE(world.model->lastError.get(), std::nullopt) << "a list that does not decode is said";
}

TEST_F(TaskbarWindowActionsTest, TheFileManagerOffersOpenClipboardPathFirstWhileItsAddressBarIsOn)
{
    world.agent->menuActionsData[finder] =
        actionsJSON({{"window", "New Finder Window", TaskbarAppCommand::newWindow, std::nullopt}});
    world.configure([](auto& config) { config.finder.addressBar = true; });
    ASSERT_EQ(world.actions().appMenuActions(finder).size(), 1u) << "before the agent has answered";
    EXPECT_EQ(world.actions().appMenuActions(finder)[0], TaskbarWindowActions::openClipboardPathAction());
    EXPECT_EQ(world.actions().appMenuActions(finder)[0].id, "tervalin>open-clipboard-path");

    // Without the wait the refresh would be turned away, since the fixture has already asked for
    // Finder's menu.
    world.advance(9);
    world.actions().refreshTaskbarAppMenuActions(finder);
    world.run();
    EXPECT_EQ(world.actions().appMenuActions(finder).size(), 2u);
    // The agent's list stays as it was and only the entry of our own goes, so that entry is no
    // part of the stored answer.
    world.configure([](auto& config) { config.finder.addressBar = false; });
    ASSERT_EQ(world.actions().appMenuActions(finder).size(), 1u);
    EXPECT_EQ(world.actions().appMenuActions(finder)[0].title, "New Finder Window");
    EXPECT_TRUE(world.actions().appMenuActions(std::nullopt).empty());
}

TEST_F(TaskbarWindowActionsTest, PinningAddsOnceAtTheEndAndTheChooserPinsWhatItFinds)
{
    world.configure([](auto& config) {
        config.taskbar.pinned = {finder};
        config.taskbar.order = {finder};
    });
    world.actions().pinTaskbarApp("org.example.Mail");
    const auto saved = world.savedConfig();
    EXPECT_THAT(saved.taskbar.pinned, ElementsAre(finder, "org.example.Mail"));
    EXPECT_EQ(saved.taskbar.order, std::vector<std::string>{finder}) << "the order is left alone";

    // Taken after the first pin has been saved; the second that passes below gives a delayed save
    // time to show up in the count.
    const int writes = world.app.files->writes;
    world.actions().pinTaskbarApp(finder);
    world.advance(1);
    EXPECT_EQ(world.app.files->writes, writes) << "already pinned: no save";

    world.applications.install("org.example.Notes", "Notes");
    // No installed application has this path, so the first choice pins nothing, yet the chooser
    // opens in the same way both times.
    world.chosenApplication = "/Applications/Elsewhere.app";
    world.actions().chooseAppToPin();
    world.chosenApplication = "/Applications/Notes.app";
    world.actions().chooseAppToPin();
    EXPECT_THAT(world.chooserRequests, ElementsAre(std::pair<std::string, std::string>{"Choose an app", "Pin App"},
                                                   std::pair<std::string, std::string>{"Choose an app", "Pin App"}));
    EXPECT_THAT(world.model->config.get().taskbar.pinned, ElementsAre(finder, "org.example.Mail", "org.example.Notes"));
}

TEST_F(TaskbarWindowActionsTest, ARestartOfTheFileManagerNamesItsMinimisedWindows)
{
    world.actions().reminimizeFinderWindows();
    // Leaves Finder without windows. The titles come from the list last applied, so the refresh
    // has to come before the second restart.
    world.agentReports({inbox});
    world.refresh();
    world.actions().reminimizeFinderWindows();
    ASSERT_EQ(world.fileManagerRestarts.size(), 2u);
    // Downloads is left out because it was not minimised; the others keep the order of the window
    // list.
    EXPECT_EQ(world.fileManagerRestarts[0], (vantrel::core::ReminimizeWindowsRequest{finder, {"Home", "Documents"}}));
    EXPECT_TRUE(world.fileManagerRestarts[1].titles.empty()) << "restarted all the same";
}

} // namespace
} // namespace tervalin::app
