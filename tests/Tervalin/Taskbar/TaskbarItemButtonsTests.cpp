// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/TaskbarWorld.h"

#include "Tervalin/Taskbar/TaskbarItemButtons.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using ::testing::ElementsAre;
using testing::TaskbarWorld;
using testing::windowRecord;
using vantrel::core::TaskbarAppCommand;
using vantrel::core::TaskbarAppCommandRequest;
using vantrel::core::TaskbarAppMenuAction;
using vantrel::core::VantrelWindowRecord;

// Tests the cells and menus of pinned applications and window groups against a whole simulated
// taskbar. The fixture reports two Firefox windows and one window without a bundle identifier;
// each test builds a cell or menu, calls its actions, runs the scheduler and reads what reached
// the scripted agent. Requests are delivered by the scheduler, so the agent's records are checked
// only after `run` or `advance`. Menus are snapshots: after a change to windows, pins or offered
// actions, a test builds a new one.
const std::string finder = "com.apple.finder";

// Flattens entries for comparison. A submenu is shown by its first entry alone, as in "Options >
// Unpin from Taskbar [pin.slash]", so further entries in it would not be noticed.
std::vector<std::string> titles(const std::vector<platform::MenuItem>& items)
{
    std::vector<std::string> lines;
    for (const auto& item : items) {
        if (item.isSeparator)
            lines.push_back("---");
        else if (!item.submenu.empty())
            lines.push_back(item.title + " > " + titles(item.submenu).front());
        else
            lines.push_back(item.title + (item.symbolName.empty() ? "" : " [" + item.symbolName + "]"));
    }
    return lines;
}

// Finds an entry by title at the top level or one submenu down; the first match wins. The
// reference points into the menu, which must outlive it. A missing entry throws, which fails the
// test at once rather than calling an empty action.
const platform::MenuItem& entry(const platform::Menu& menu, const std::string& title)
{
    for (const auto& item : menu.items) {
        if (item.title == title)
            return item;
        for (const auto& inner : item.submenu) {
            if (inner.title == title)
                return inner;
        }
    }
    throw std::runtime_error("no entry " + title);
}

// Decodes what the agent received, so tests compare the request's fields and do not depend on the
// order of keys in the JSON.
TaskbarAppCommandRequest sentCommand(const std::string& data)
{
    const platform::json::Value value = platform::json::parse(data);
    return vantrel::core::decodeTaskbarAppCommandRequest(platform::json::Reader(value));
}

class TaskbarItemButtonsTest : public ::testing::Test {
protected:
    // The window records are declared below the world, but all members are initialized before this
    // body runs, so they can be used here.
    TaskbarItemButtonsTest()
    {
        world.applications.install(finder, "Files");
        world.applications.install("org.example.Notes", "Notes");
        // Window 5 is frontmost and shares process 20 with window 4, which makes it the group's
        // primary window. The tool has no bundle identifier, so its group is named after its
        // process: "pid-30".
        world.agentReports({browserFront, browserBack, windowRecord(7, 30, std::nullopt, "Tool", "untitled")});
        world.refresh();
        world.run();
    }

    // Scripts the actions the agent offers for an application and has the taskbar fetch them. This
    // must come before the menu is built, since building it returns at once and can use only
    // actions that have already arrived.
    void agentOffers(const std::string& bundleID, const std::vector<TaskbarAppMenuAction>& actions)
    {
        world.agent->menuActionsData[bundleID] =
            platform::json::write(vantrel::core::encode(actions), platform::json::WriteStyle::compact);
        world.advance(9);
        world.actions().refreshTaskbarAppMenuActions(bundleID);
        world.run();
    }

    // Returns a copy, so the group stays usable after the list is refreshed; it keeps the windows
    // as they were at the call. An unknown id throws.
    TaskbarWindowGroup group(const std::string& id)
    {
        for (const auto& candidate : world.list().taskbarWindowGroups()) {
            if (candidate.id == id)
                return candidate;
        }
        throw std::runtime_error("no group " + id);
    }

    TaskbarWorld world;
    // Built on the world's model and taskbar, so it is declared after the world and destroyed
    // before it.
    TaskbarItemButtons buttons{*world.model, *world.taskbar};
    VantrelWindowRecord browserBack = windowRecord(4, 20, "org.mozilla.firefox", "Firefox", "Docs");
    VantrelWindowRecord browserFront = windowRecord(5, 20, "org.mozilla.firefox", "Firefox", "News", false, true);
};

TEST_F(TaskbarItemButtonsTest, AGroupShowsItsWindowCountFromTwoOnAndWhetherItIsActive)
{
    const TaskbarCellContent browser = buttons.groupCell(group("org.mozilla.firefox"));
    EXPECT_EQ(browser.title, "Firefox");
    // Window 5 is frontmost, so the subtitle says "Active" instead of giving its title "News".
    EXPECT_EQ(browser.subtitle, "Active");
    EXPECT_EQ(browser.count, 2);
    EXPECT_TRUE(browser.isActive);
    EXPECT_TRUE(browser.isRunning);
    EXPECT_EQ(browser.icon.processID, 20);
    EXPECT_EQ(browser.toolTip(), "Firefox - Active");
    EXPECT_EQ(browser.accessibilityLabel(), "Firefox, Active");

    const TaskbarCellContent tool = buttons.groupCell(group("pid-30"));
    EXPECT_EQ(tool.subtitle, "untitled") << "the primary window's title when it is not frontmost";
    // One window, so no count is shown.
    EXPECT_FALSE(tool.count.has_value());
    EXPECT_FALSE(tool.isActive);

    // A group with no windows has no title to show and no process; it falls back to "Running" as
    // text while the running mark stays off.
    const TaskbarCellContent empty = buttons.groupCell(TaskbarWindowGroup{"org.example.Notes", "org.example.Notes", "Notes", {}});
    EXPECT_EQ(empty.subtitle, "Running");
    EXPECT_FALSE(empty.isRunning);
    EXPECT_FALSE(buttons.groupMenu(TaskbarWindowGroup{"org.example.Notes", "org.example.Notes", "Notes", {}}))
        << "a group without windows has no menu";
}

TEST_F(TaskbarItemButtonsTest, APinShowsItsNameAsPinnedAndActsOnItsApplication)
{
    // Notes is installed but has no window, so its name can only come from the application lookup.
    const TaskbarCellContent notes = buttons.pinnedCell("org.example.Notes");
    EXPECT_EQ(notes.toolTip(), "Notes - Pinned");
    EXPECT_FALSE(notes.isRunning);
    EXPECT_FALSE(notes.count.has_value());
    EXPECT_EQ(notes.longPressDuration, platform::seconds(1.3));

    // Calling both handlers directly shows that they are separate: the click is recorded as a
    // click, the long press as a command.
    notes.onActivate();
    notes.onLongPress();
    world.run();
    ASSERT_EQ(world.agent->clicks.size(), 1u);
    EXPECT_NE(world.agent->clicks[0].find("org.example.Notes"), std::string::npos);
    ASSERT_EQ(world.agent->commands.size(), 1u);
    // A pin has no window to pass on, so the request names the application by its bundle
    // identifier alone.
    EXPECT_EQ(sentCommand(world.agent->commands[0]),
              (TaskbarAppCommandRequest{TaskbarAppCommand::minimizeAll, std::nullopt, "org.example.Notes", std::nullopt}));
}

TEST_F(TaskbarItemButtonsTest, AGroupsClickActsOnItsPrimaryWindowAndItsLongPressMinimisesTheApplication)
{
    const TaskbarCellContent browser = buttons.groupCell(group("org.mozilla.firefox"));
    browser.onActivate();
    browser.onLongPress();
    world.run();
    ASSERT_EQ(world.agent->clicks.size(), 1u);
    // Searches the raw text, so this relies on the request being written without a space after the
    // colon.
    EXPECT_NE(world.agent->clicks[0].find("\"windowID\":5"), std::string::npos);
    ASSERT_EQ(world.agent->commands.size(), 1u);
    // The long press covers the whole application, yet the request still carries the primary
    // window, unlike the one from a pin.
    EXPECT_EQ(sentCommand(world.agent->commands[0]),
              (TaskbarAppCommandRequest{TaskbarAppCommand::minimizeAll, browserFront, "org.mozilla.firefox", std::nullopt}));
}

// One action offered by the agent, the application it is for, and whether it may appear in that
// application's menu.
struct OfferCase {
    TaskbarAppCommand command;
    std::optional<std::string> bundleID;
    bool offered;
};

class OfferTest : public ::testing::TestWithParam<OfferCase> {};

TEST_P(OfferTest, OnlyTheFittingApplicationsAreOfferedNewAndPrivateWindowsAndOpenClipboardPath)
{
    const auto& [command, bundleID, offered] = GetParam();
    // The last argument tells whether the application is the file manager. It is compared exactly
    // here, so "com.apple.Finder" counts as another application and is refused the clipboard
    // entry.
    EXPECT_EQ(isOfferedAppMenuAction({"id", "Title", command, std::nullopt}, bundleID, bundleID == "com.apple.finder"),
              offered);
}

// Browsers get both kinds of new window, whatever the case of their identifier; an editor and a
// terminal get the plain one, and the editor is refused the private one. Minimize All is dropped
// even for the file manager, while an application's own menu items and Hide pass, the former even
// without an identifier.
INSTANTIATE_TEST_SUITE_P(
    Actions, OfferTest,
    ::testing::Values(OfferCase{TaskbarAppCommand::newWindow, "COM.APPLE.SAFARI", true},
                      OfferCase{TaskbarAppCommand::newPrivateWindow, "com.apple.Safari", true},
                      OfferCase{TaskbarAppCommand::newWindow, "org.mozilla.firefox-esr", true},
                      OfferCase{TaskbarAppCommand::newWindow, "com.microsoft.VSCode", true},
                      OfferCase{TaskbarAppCommand::newPrivateWindow, "com.microsoft.VSCode", false},
                      OfferCase{TaskbarAppCommand::newWindow, "org.gnome.Terminal", true},
                      OfferCase{TaskbarAppCommand::newPrivateWindow, "brave-browser", true},
                      OfferCase{TaskbarAppCommand::newWindow, "org.example.Notes", false},
                      OfferCase{TaskbarAppCommand::newPrivateWindow, "org.example.Notes", false},
                      OfferCase{TaskbarAppCommand::openClipboardPath, "com.apple.finder", true},
                      OfferCase{TaskbarAppCommand::openClipboardPath, "com.apple.Finder", false},
                      OfferCase{TaskbarAppCommand::minimizeAll, "com.apple.finder", false},
                      OfferCase{TaskbarAppCommand::menuItem, std::nullopt, true},
                      OfferCase{TaskbarAppCommand::hide, "org.example.Notes", true}));

TEST_F(TaskbarItemButtonsTest, APinnedMenuOffersOpenTheApplicationsActionsUnpinAndQuit)
{
    // Of the three offers only the last survives: Notes is not among the applications given New
    // Window, and Minimize All is not taken from the agent.
    agentOffers("org.example.Notes", {{"n", "New Window", TaskbarAppCommand::newWindow, std::nullopt},
                                      {"m", "Minimize All", TaskbarAppCommand::minimizeAll, std::nullopt},
                                      {"f", "Open Folder…", TaskbarAppCommand::menuItem,
                                       std::vector<std::string>{"File", "Open Folder…"}}});
    const platform::Menu menu = buttons.pinnedMenu("org.example.Notes");
    // "Open" and "Quit" appear although the agent offered neither; they belong to the menu itself.
    EXPECT_THAT(titles(menu.items), ElementsAre("Notes", "---", "Open [arrow.up.forward.app]", "Open Folder… [folder]",
                                                "---", "Options > Unpin from Taskbar [pin.slash]",
                                                "Quit [power]"));
    EXPECT_FALSE(menu.items[0].enabled);

    entry(menu, "Open Folder…").action();
    entry(menu, "Quit").action();
    world.run();
    ASSERT_EQ(world.agent->commands.size(), 2u);
    // The menu path travels with the request, since the agent needs it to find the item in the
    // application's own menus.
    EXPECT_EQ(sentCommand(world.agent->commands[0]),
              (TaskbarAppCommandRequest{TaskbarAppCommand::menuItem, std::nullopt, "org.example.Notes",
                                        std::vector<std::string>{"File", "Open Folder…"}}));
    EXPECT_EQ(sentCommand(world.agent->commands[1]).command, TaskbarAppCommand::quit);
}

TEST_F(TaskbarItemButtonsTest, AGroupMenuActsOnThePrimaryWindowAndOffersPinningByItsState)
{
    agentOffers("org.mozilla.firefox", {{"p", "New Private Window", TaskbarAppCommand::newPrivateWindow, std::nullopt}});
    // Pinned before the menu is built, which is why it offers Unpin.
    world.configure([](auto& config) { config.taskbar.pinned = {"org.mozilla.firefox"}; });
    const platform::Menu menu = *buttons.groupMenu(group("org.mozilla.firefox"));
    // "Minimize" stands here because the primary window is frontmost; a group in the background
    // has "Activate" in that place.
    EXPECT_THAT(titles(menu.items),
                ElementsAre("Firefox", "---", "New Private Window [eye.slash]", "---",
                            "Show All Windows [rectangle.stack]", "Hide [eye.slash]", "Quit [power]", "---",
                            "Minimize", "Options > Unpin from Taskbar [pin.slash]", "Close [xmark]"));

    // Four actions on one menu, yet only two become commands: Close goes out as a close request
    // for window 5, and Minimize as an ordinary click.
    entry(menu, "New Private Window").action();
    entry(menu, "Hide").action();
    entry(menu, "Close").action();
    entry(menu, "Minimize").action();
    world.run();
    ASSERT_EQ(world.agent->commands.size(), 2u);
    EXPECT_EQ(sentCommand(world.agent->commands[0]),
              (TaskbarAppCommandRequest{TaskbarAppCommand::newPrivateWindow, browserFront, "org.mozilla.firefox",
                                        std::nullopt}));
    EXPECT_EQ(sentCommand(world.agent->commands[1]).command, TaskbarAppCommand::hide);
    ASSERT_EQ(world.agent->closes.size(), 1u);
    EXPECT_NE(world.agent->closes[0].find("\"windowID\":5"), std::string::npos);
    ASSERT_EQ(world.agent->clicks.size(), 1u) << "Minimize acts as a click on the button";

    entry(menu, "Unpin from Taskbar").action();
    // Pins live in the configuration and change at once, without running the scheduler.
    EXPECT_TRUE(world.model->config.get().taskbar.pinned.empty());
    // The first menu still says "Unpin", so a new one is needed to find "Pin to Taskbar".
    const platform::Menu after = *buttons.groupMenu(group("org.mozilla.firefox"));
    entry(after, "Pin to Taskbar").action();
    EXPECT_THAT(world.model->config.get().taskbar.pinned, ElementsAre("org.mozilla.firefox"));
}

TEST_F(TaskbarItemButtonsTest, AGroupWithoutABundleIdentifierKeepsOnlyTheFixedEntries)
{
    const platform::Menu menu = *buttons.groupMenu(group("pid-30"));
    // The two separators in a row enclose the application's own actions, which are empty here.
    // Options is missing because a pin is stored by bundle identifier, and "Activate" appears
    // because window 7 is not frontmost.
    EXPECT_THAT(titles(menu.items), ElementsAre("Tool", "---", "---", "Show All Windows [rectangle.stack]",
                                                "Hide [eye.slash]", "Quit [power]", "---", "Activate",
                                                "Close [xmark]"));
}

TEST_F(TaskbarItemButtonsTest, TheFileManagersOpenClipboardPathIsCarriedOutHereAndNeverReachesTheAgent)
{
    // Replaces the whole list: the Firefox and Tool windows are gone after the refresh.
    world.agentReports({windowRecord(9, 40, finder, "Files", "Home")});
    world.refresh();
    world.configure([](auto& config) { config.finder.addressBar = true; });
    const platform::Menu menu = *buttons.groupMenu(group(finder));
    // This test scripts no actions for the file manager, so the entry does not depend on an offer
    // set up here.
    entry(menu, "Open Clipboard Path").action();
    world.run();
    // The clipboard was never filled, so the action fails; the failure must appear in the model
    // and not as a command to the agent.
    EXPECT_TRUE(world.agent->commands.empty());
    EXPECT_TRUE(world.model->lastError.get().has_value()) << "the empty clipboard is reported";
}

TEST_F(TaskbarItemButtonsTest, UnpinningRemovesEveryCopyOfThePinAndLeavesTheOrder)
{
    world.configure([](auto& config) {
        // The same pin twice around another one: removing only the first match would leave
        // {finder, Notes}.
        config.taskbar.pinned = {"org.example.Notes", finder, "org.example.Notes"};
        config.taskbar.order = {"org.example.Notes", finder};
    });
    buttons.unpinTaskbarApp("org.example.Notes");
    EXPECT_THAT(world.model->config.get().taskbar.pinned, ElementsAre(finder));
    // The order is a separate list and keeps the entry of an application that is no longer pinned.
    EXPECT_THAT(world.model->config.get().taskbar.order, ElementsAre("org.example.Notes", finder));
}

TEST_F(TaskbarItemButtonsTest, HoveringAGroupAsksForItsPreviewButHoveringAPinNeverDoes)
{
    world.configure([](auto& config) { config.windowsMode = true; });
    buttons.pinnedHoverEntered("org.example.Notes");
    // A full second passes, longer than the 0.6 seconds in which the group below gets its preview,
    // so a delayed request would have been seen.
    world.advance(1);
    EXPECT_TRUE(world.agent->previews.empty());
    // Hovering a pin is not without effect: it asks the agent for the application's menu actions.
    EXPECT_THAT(world.agent->menuRequests, ::testing::Contains(::testing::HasSubstr("org.example.Notes")));

    buttons.groupHoverEntered(group("org.mozilla.firefox"));
    world.advance(0.6);
    ASSERT_EQ(world.agent->previews.size(), 1u);
    // The preview shows the primary window, 5, and not the other window of the group.
    EXPECT_EQ(world.previews().previewedWindowID(), 5u);

    // A group can vanish under the pointer with no hover exit, so its disappearance alone must end
    // the preview.
    buttons.groupDisappeared(group("org.mozilla.firefox"));
    world.run();
    EXPECT_FALSE(world.previews().previewedWindowID().has_value());
}

} // namespace
} // namespace tervalin::app
