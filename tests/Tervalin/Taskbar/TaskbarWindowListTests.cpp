// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/TaskbarWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using ::testing::ElementsAre;
using testing::describe;
using testing::TaskbarWorld;
using testing::windowRecord;
using vantrel::core::VantrelWindowRecord;

// Checks how the taskbar turns the window list an agent reports into published windows, pins,
// buttons, names and a saved order. A test sets up applications and settings in the shared
// TaskbarWorld, asks for a refresh, moves virtual time on, and then reads the model, the saved
// configuration or the described strip. Request counts and published values live in that one
// world, so steps within a test build on the ones before: whether a list is the first or a later
// one decides whether pins are pruned.
const std::string finder = "com.apple.finder";

class TaskbarWindowListTest : public ::testing::Test {
protected:
    TaskbarWindowListTest()
    {
        world.applications.install(finder, "Finder");
        world.agentReports(mail);
    }

    TaskbarWorld world;
    // Two windows of one process, 10, and one application, so the strip shows them as the single
    // group org.example.Mail[1,2]. Several tests compare the published list with this vector as a
    // whole.
    std::vector<VantrelWindowRecord> mail{windowRecord(1, 10, "org.example.Mail", "Mail", "inbox"),
                                          windowRecord(2, 10, "org.example.Mail", "Mail", "draft")};
};

TEST_F(TaskbarWindowListTest, OneRequestIsOutWhileTheAgentIsSlowAndTheDeadlineDropsTheConnection)
{
    world.agent->replyDelay = platform::seconds(1.5);
    world.list().refreshWindows();
    world.advance(1.0);
    world.list().refreshWindows();
    world.list().refreshWindows();
    EXPECT_EQ(world.agent->windowListRequests, 1) << "one request is out at a time";

    // The answer arrives at 1.5 s, inside the 2.0 s deadline. The two calls made at 1.0 s were
    // only remembered, so they become one follow-up request and not two.
    world.advance(0.5);
    EXPECT_EQ(world.model->currentWindows.get(), mail);
    EXPECT_EQ(world.agent->windowListRequests, 2) << "the calls made meanwhile ask once more, together";
    world.advance(1.5);
    EXPECT_EQ(world.agent->windowListRequests, 2);

    world.agent->hung = true;
    world.list().refreshWindows();
    EXPECT_EQ(world.agent->windowListRequests, 3) << "answered: the next may go";
    // The third request went out at 3.0 s, so its deadline is 5.0 s. At 4.9 s the new call is
    // still held back; the last 0.1 s drops the connection and releases that call as request 4.
    world.advance(1.9);
    world.list().refreshWindows();
    EXPECT_EQ(world.agent->windowListRequests, 3);
    EXPECT_EQ(world.connection->invalidations, 0);
    world.advance(0.1);
    EXPECT_EQ(world.connection->invalidations, 1) << "2.0 s without an answer drops the connection";
    EXPECT_EQ(world.agent->windowListRequests, 4) << "and the call made meanwhile goes out at once";
    EXPECT_EQ(world.model->currentWindows.get(), mail) << "the list stays as it was";
    EXPECT_EQ(world.model->lastError.get(), std::nullopt) << "nothing is said";
}

TEST_F(TaskbarWindowListTest, AnAnswerAfterTheDeadlineIsDropped)
{
    world.agent->replyDelay = platform::seconds(3.0);
    world.list().refreshWindows();
    world.advance(2.0);
    EXPECT_EQ(world.connection->invalidations, 1);
    world.advance(1.0);
    EXPECT_TRUE(world.model->currentWindows.get().empty());
    // A dropped answer must not count as the first list, since the pruning of pins starts with the
    // list after that one.
    EXPECT_FALSE(world.list().didInitialWindowRefresh());
}

TEST_F(TaskbarWindowListTest, AChangedListIsPublishedAndAnUnchangedOneIsNot)
{
    int publications = 0;
    auto subscription = world.model->currentWindows.subscribe([&](const auto&) { ++publications; });
    world.refresh();
    world.refresh();
    // The first refresh goes from an empty list to two windows and publishes; the second brings
    // equal records and stays quiet. Subscribing does not itself count as a publication.
    EXPECT_EQ(publications, 1);

    mail[1].isMinimized = true;
    world.agentReports(mail);
    world.refresh();
    EXPECT_EQ(publications, 2);
    EXPECT_TRUE(world.model->currentWindows.get()[1].isMinimized);
}

TEST_F(TaskbarWindowListTest, AListThatDoesNotDecodeIsSaidAndLeavesTheListAlone)
{
    world.refresh();
    // The text is well-formed JSON, but windowID holds a string where a number is expected, so the
    // record cannot be decoded.
    world.agent->windowsData = std::string(R"([{"windowID": "one"}])");
    world.refresh();
    EXPECT_NE(world.model->lastError.get(), std::nullopt);
    EXPECT_EQ(world.model->currentWindows.get(), mail);

    world.agent->windowsData = std::nullopt;
    // The error of the previous step has to be cleared first, or the check below could not tell it
    // from a new one.
    world.model->lastError.set(std::nullopt);
    world.refresh();
    EXPECT_EQ(world.agent->windowListRequests, 3) << "the failed request was finished";
    EXPECT_EQ(world.model->lastError.get(), std::nullopt) << "no data is ignored silently";
    EXPECT_EQ(world.model->currentWindows.get(), mail);
}

// The first list after launch keeps every pin; from the second on, a pin
// whose application the desktop positively does not have is dropped with its
// order key, and one it could not look up stays.
TEST_F(TaskbarWindowListTest, PinsArePrunedOnlyWhenTheApplicationIsSurelyGone)
{
    world.applications.install("org.example.Drive", "Drive");
    world.applications.install("org.example.Gone", "Gone");
    world.configure([&](auto& config) {
        config.taskbar.pinned = {finder, "org.example.Drive", "org.example.Gone"};
        config.taskbar.order = {"org.example.Gone", "pinned:org.example.Gone", "org.example.Drive", finder};
    });
    // The model holds the order apart from the configuration, so the test fills both, and pruning
    // has to clean both.
    world.model->taskbarItemOrder.set(world.model->config.get().taskbar.order);
    // The three pins now cover three outcomes of a lookup: Finder is found, Drive cannot be read,
    // Gone is absent.
    world.applications.uninstall("org.example.Gone");
    world.applications.setUnreadable("org.example.Drive", true);

    world.refresh();
    EXPECT_EQ(world.model->config.get().taskbar.pinned.size(), 3u) << "the first list never prunes";
    world.refresh();
    world.refresh();

    const auto saved = world.savedConfig();
    EXPECT_THAT(saved.taskbar.pinned, ElementsAre(finder, "org.example.Drive"));
    // Four entries become three: only pinned:org.example.Gone goes, while the bare key of the same
    // application stays.
    EXPECT_THAT(saved.taskbar.order, ElementsAre("org.example.Gone", "org.example.Drive", finder));
    EXPECT_THAT(world.model->taskbarItemOrder.get(), ElementsAre("org.example.Gone", "org.example.Drive", finder));
    EXPECT_THAT(describe(world.list().taskbarItems()), ElementsAre("pinned:com.apple.finder", "group:org.example.Mail[1,2]"))
        << "a pin that cannot be looked up gets no button but stays";

    world.applications.setUnreadable("org.example.Drive", false);
    // The order names Drive before Finder, so the returning button comes first although the pin
    // list has Finder first. Mail is not in the order and follows at the end.
    world.refresh();
    EXPECT_THAT(describe(world.list().taskbarItems()),
                ElementsAre("pinned:org.example.Drive", "pinned:com.apple.finder", "group:org.example.Mail[1,2]"));
}

// Dropping one pin takes only its own "pinned:" entry out of the order:
// the kept pins' entries and every bare key keep their places (a running
// application without a desktop entry keeps the place the user gave it).
TEST_F(TaskbarWindowListTest, PruningAPinLeavesEveryOtherOrderEntryInPlace)
{
    world.applications.install("org.example.Kept", "Kept");
    world.applications.install("org.example.Gone", "Gone");
    const std::vector<std::string> order{"org.example.Gone", "pinned:org.example.Kept", "org.example.NoEntry",
                                         "pinned:org.example.Gone"};
    world.configure([&](auto& config) {
        config.taskbar.pinned = {"org.example.Kept", "org.example.Gone"};
        config.taskbar.order = order;
    });
    world.model->taskbarItemOrder.set(order);
    // Uses up the first list, which never prunes, while both applications still exist; the next
    // refresh is the one that can drop the pin.
    world.refresh();
    world.applications.uninstall("org.example.Gone");
    world.refresh();

    const auto saved = world.savedConfig();
    EXPECT_THAT(saved.taskbar.pinned, ElementsAre("org.example.Kept"));
    EXPECT_THAT(saved.taskbar.order,
                ElementsAre("org.example.Gone", "pinned:org.example.Kept", "org.example.NoEntry"));
    EXPECT_THAT(world.model->taskbarItemOrder.get(),
                ElementsAre("org.example.Gone", "pinned:org.example.Kept", "org.example.NoEntry"));
}

// Names and pins come from the applications as the desktop last announced
// them: an application installed later names its button once announced,
// and nothing asks the desktop in between.
TEST_F(TaskbarWindowListTest, TheStripReadsTheApplicationsAsLastAnnounced)
{
    world.configure([&](auto& config) { config.taskbar.pinned = {finder, "org.example.Notes"}; });
    // One refresh only: Notes is pinned but not yet installed, and a second list would prune the
    // pin.
    world.refresh();
    EXPECT_EQ(world.list().appDisplayName("org.example.Notes"), "org.example.Notes");
    int announcements = 0;
    auto subscription = world.list().applications.subscribe([&](const auto&) { ++announcements; });

    world.applications.install("org.example.Notes", "Notes", std::nullopt, "accessories-notes");
    EXPECT_EQ(world.list().appDisplayName("org.example.Notes"), "org.example.Notes") << "not announced yet";
    world.run();
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(world.list().appDisplayName("org.example.Notes"), "Notes");
    EXPECT_EQ(world.list().appIconName("org.example.Notes"), "accessories-notes");
    EXPECT_THAT(describe(world.list().taskbarItems()),
                ElementsAre("pinned:com.apple.finder", "pinned:org.example.Notes", "group:org.example.Mail[1,2]"));
}

TEST_F(TaskbarWindowListTest, ADropRearrangesTheStripAndSavesTheOrderOnce)
{
    world.applications.install("org.example.Notes", "Notes");
    world.configure([&](auto& config) { config.taskbar.pinned = {finder, "org.example.Notes"}; });
    world.refresh();
    ASSERT_THAT(describe(world.list().taskbarItems()),
                ElementsAre("pinned:com.apple.finder", "pinned:org.example.Notes", "group:org.example.Mail[1,2]"));

    // Takes the strip as it stands, Finder, Notes, Mail, as the order, which gives the move
    // positions to work with. Moving Finder onto Mail then puts it behind its target: Notes, Mail,
    // Finder.
    world.list().snapshotTaskbarItemOrder();
    world.list().moveTaskbarItem(finder, "org.example.Mail");
    world.list().saveTaskbarItemOrder();
    EXPECT_THAT(world.model->taskbarItemOrder.get(), ElementsAre("org.example.Notes", "org.example.Mail", finder));
    EXPECT_THAT(world.savedConfig().taskbar.order, ElementsAre("org.example.Notes", "org.example.Mail", finder));

    const int writes = world.app.files->writes;
    world.list().saveTaskbarItemOrder();
    world.advance(1.0);
    EXPECT_EQ(world.app.files->writes, writes) << "an unchanged order is not saved";
}

// A drag names the items it saw when it began; an item gone since (its
// window closed, its pin removed) must not move what the order still holds.
TEST_F(TaskbarWindowListTest, ADropNamingAnItemThatIsGoneMovesNothing)
{
    world.refresh();
    // Closed is still in the order but has no window in the reported list. The moves below try it
    // as the dragged item, then as the target, and last drop an item on itself.
    world.model->taskbarItemOrder.set({"org.example.Closed", finder, "org.example.Mail"});
    world.list().moveTaskbarItem("org.example.Closed", "org.example.Mail");
    world.list().moveTaskbarItem(finder, "org.example.Closed");
    world.list().moveTaskbarItem(finder, finder);
    EXPECT_THAT(world.model->taskbarItemOrder.get(), ElementsAre("org.example.Closed", finder, "org.example.Mail"));
}

TEST_F(TaskbarWindowListTest, TheDisplayNameIsTheDesktopsNameElseTheIdentifier)
{
    // The expected bare-tool is the desktop file's name without its directory and ending, so that
    // name is tried before the identifier.
    world.applications.install("org.example.Bare", "", std::filesystem::path("/usr/share/applications/bare-tool.desktop"));
    world.run();
    EXPECT_EQ(world.list().appDisplayName(finder), "Finder");
    EXPECT_EQ(world.list().appDisplayName("org.example.Bare"), "bare-tool");
    EXPECT_EQ(world.list().appDisplayName("org.example.Unknown"), "org.example.Unknown");
}

TEST_F(TaskbarWindowListTest, OnlyTheDisplayCarryingTheStripReservesRoom)
{
    world.configure([](auto& config) {
        config.windowsMode = true;
        config.taskbar.position = vantrel::core::TaskbarPosition::left;
    });
    const std::vector<std::string> displays{"1", "2"};
    // With the strip on the left only the second inset is set, to 72. Display 2 and a display
    // without an identifier reserve nothing.
    EXPECT_EQ(world.list().taskbarReservedInsets("1", displays), (TaskbarInsets{0, 72, 0, 0}));
    EXPECT_EQ(world.list().taskbarReservedInsets("2", displays), TaskbarInsets{});
    EXPECT_EQ(world.list().taskbarReservedInsets(std::nullopt, displays), TaskbarInsets{});
}

} // namespace
} // namespace tervalin::app
