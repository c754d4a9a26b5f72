// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/TervalinWindowAgent/WindowAgentTestWorld.h"

#include "TervalinWindowAgent/Commands/ApplicationCommands.h"
#include "TervalinWindowAgent/Commands/MenuVocabulary.h"

#include "Platform/Input/InputEventFlags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

namespace tervalin::window_agent {
namespace {

using ::testing::ElementsAre;
using vantrel::core::TaskbarAppCommand;
using vantrel::core::TaskbarAppCommandRequest;
using vantrel::core::TaskbarAppMenuAction;
using Path = std::vector<std::string>;

class ApplicationCommandsTest : public ::testing::Test {
protected:
    // Declared before `desktop`, which is a reference into it and so needs it built first.
    testing::ControllerWorld fixture;
    platform::SimDesktop& desktop = fixture.world.desktop;

    // Names the application by bundle identifier and leaves the request's second field empty. A
    // menu path is passed just for menuItem; the other commands find their own way. The result is
    // what the command reported from inside the action.
    bool command(TaskbarAppCommand which, std::optional<std::string> bundleID, std::optional<Path> menuPath = {})
    {
        TaskbarAppCommandRequest request{which, std::nullopt, std::move(bundleID), std::move(menuPath)};
        return fixture.inAction(
            [&] { return fixture.controller->applicationCommands().performTaskbarAppCommand(request); });
    }

    std::vector<TaskbarAppMenuAction> menuActions(const std::string& bundleID)
    {
        return fixture.inAction([&] {
            return fixture.controller->applicationCommands().taskbarAppMenuActions({std::nullopt, bundleID});
        });
    }

    // Renders the posted events in order as text such as "control-shift-45 down". Control is put
    // before shift whatever the event's flags, other modifiers are not shown, and an event that is
    // not a key press reads as "up".
    std::vector<std::string> postedChords() const
    {
        std::vector<std::string> chords;
        for (const auto& event : fixture.world.input.posted()) {
            std::string chord;
            if ((event.flags() & platform::InputEventFlags::control) != 0)
                chord += "control-";
            if ((event.flags() & platform::InputEventFlags::shift) != 0)
                chord += "shift-";
            chord += std::to_string(event.integerValueField(platform::InputEventField::keyboardEventKeycode));
            chord += event.type() == platform::InputEventType::keyDown ? " down" : " up";
            chords.push_back(chord);
        }
        return chords;
    }
};

// --- The menu walk.

TEST_F(ApplicationCommandsTest, OffersTheKnownEntriesOfTheFileGoAndWindowMenusOnceEachAsCommands)
{
    const auto files = desktop.launch({.bundleIdentifier = "org.example.Files", .localizedName = "Files"});
    // This "Find" lies four submenus below File. The expected list has no entry for it, so the
    // walk must stop before that depth, while the "Find" one submenu down, under "More", is still
    // reached.
    const platform::SimMenuItem deep{
        .title = "L1",
        .items = {{.title = "L2", .items = {{.title = "L3", .items = {{.title = "L4", .items = {{.title = "Find"}}}}}}}}};
    // What is left out matters as much as what is offered: the second "Find" in File, the disabled
    // "Connect to Server", "Open...", and the whole Edit menu, although its "Find" is a known
    // entry. "Home" has no enabled state at all and is offered, so a missing state does not count
    // as disabled.
    desktop.setMenuBar(
        files,
        {{.title = "File",
          .items = {{.title = "New Window\u2026"},
                    {.title = "  New Finder Window "},
                    {.title = "Open..."},
                    {.title = "Find"},
                    {.title = "Find"},
                    {.title = "More", .items = {{.title = "Find"}, {.title = "Connect to Server", .enabled = false}}},
                    deep}},
         {.title = "Edit", .items = {{.title = "Find"}}},
         {.title = "Go", .items = {{.title = "Home", .enabled = std::nullopt}, {.title = "Recents"}}},
         {.title = "Window", .items = {{.title = "Bring All to Front"}}}},
        true);

    const auto actions = menuActions("org.example.Files");
    // The identifier is the path in lower case, trimmed, without the ellipsis and joined by ">",
    // so the two entries called "Find" stay apart as file>find and file>more>find. The path keeps
    // the menu's exact titles, spaces and ellipsis included, and the shown title loses the
    // ellipsis but keeps its spaces.
    EXPECT_THAT(actions,
                ElementsAre(TaskbarAppMenuAction{"file>new window", "New Window", TaskbarAppCommand::newWindow,
                                                 Path{"File", "New Window\u2026"}},
                            TaskbarAppMenuAction{"file>new finder window", "  New Finder Window ",
                                                 TaskbarAppCommand::newWindow, Path{"File", "  New Finder Window "}},
                            TaskbarAppMenuAction{"file>find", "Find", TaskbarAppCommand::menuItem, Path{"File", "Find"}},
                            TaskbarAppMenuAction{"file>more>find", "Find", TaskbarAppCommand::menuItem,
                                                 Path{"File", "More", "Find"}},
                            TaskbarAppMenuAction{"go>home", "Home", TaskbarAppCommand::menuItem, Path{"Go", "Home"}},
                            TaskbarAppMenuAction{"go>recents", "Recents", TaskbarAppCommand::menuItem,
                                                 Path{"Go", "Recents"}},
                            TaskbarAppMenuAction{"window>bring all to front", "Bring All to Front",
                                                 TaskbarAppCommand::showAllWindows, Path{"Window", "Bring All to Front"}}));
}

TEST_F(ApplicationCommandsTest, APathDecidesAtTheFirstMatchingMenuAndNeverPressesADisabledItem)
{
    const auto editor = desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    // Two menus share the title "File" so that the test can tell a search that settles on the
    // first match from one that goes back and tries the next.
    desktop.setMenuBar(editor, {{.title = "File", .items = {{.title = "Open Recent", .items = {{.title = "a.txt"}}}}},
                                {.title = "File", .items = {{.title = "Export", .items = {{.title = "PDF"}}}}},
                                {.title = "Format", .items = {{.title = "Bold", .enabled = false}}}});

    // Titles match without regard to case or trailing dots: "file", "Open Recent..." and "A.TXT"
    // find File, Open Recent, a.txt.
    EXPECT_TRUE(command(TaskbarAppCommand::menuItem, "org.example.Editor", Path{"file", "Open Recent...", "A.TXT"}));
    EXPECT_FALSE(command(TaskbarAppCommand::menuItem, "org.example.Editor", Path{"File", "Export", "PDF"}))
        << "the first File menu has no Export; the second is not tried";
    EXPECT_FALSE(command(TaskbarAppCommand::menuItem, "org.example.Editor", Path{"Format", "Bold"}));
    EXPECT_FALSE(command(TaskbarAppCommand::menuItem, "org.example.Editor", Path{}));
    // One press for four commands, recorded under the menu's own titles and not under the spelling
    // of the request.
    EXPECT_THAT(desktop.pressedMenuItems(editor), ElementsAre(Path{"File", "Open Recent", "a.txt"}));
}

// --- New windows.

TEST_F(ApplicationCommandsTest, ANewWindowComesFromTheMenuElseFromTheKeyChordElseFromALaunch)
{
    const auto editor = desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    desktop.setMenuBar(editor, {{.title = "File", .items = {{.title = "New Window..."}}}});
    EXPECT_TRUE(command(TaskbarAppCommand::newWindow, "org.example.Editor"));
    EXPECT_THAT(desktop.pressedMenuItems(editor), ElementsAre(Path{"File", "New Window..."}));
    // The command also brought the application to the front.
    EXPECT_EQ(desktop.workspace().frontmostApplication()->processIdentifier, editor);
    // Once a menu entry has been pressed the chord must not follow, or the user would get two new
    // windows.
    EXPECT_TRUE(fixture.world.input.posted().empty());

    // An empty menu bar takes away the first way while the editor keeps running, so the key chord
    // is next.
    desktop.setMenuBar(editor, {});
    EXPECT_TRUE(command(TaskbarAppCommand::newWindow, "org.example.Editor"));
    EXPECT_THAT(postedChords(), ElementsAre("control-45 down", "control-45 up"));

    // Installed but not running, so there is no menu to press and no process to send keys to,
    // which leaves the launch.
    desktop.install({{.bundleIdentifier = "org.example.Notes"}, "note"});
    EXPECT_TRUE(command(TaskbarAppCommand::newWindow, "org.example.Notes"));
    EXPECT_FALSE(command(TaskbarAppCommand::newWindow, "org.example.NotInstalled"));
    // The editor still runs with an empty menu bar, so the chord is its last way. When its events
    // cannot be created the command fails, and the launch list below shows that a running
    // application is not launched instead.
    fixture.world.input.setEventCreationFails(true);
    EXPECT_FALSE(command(TaskbarAppCommand::newWindow, "org.example.Editor"));
    // Holds launches made by the command. The editor, started by the test through desktop.launch,
    // is not in it.
    EXPECT_EQ(desktop.launches(), (std::vector<platform::SimLaunch>{{"org.example.Notes", {}, false}}));
}

struct PrivateWindowCase {
    const char* name;
    std::string bundleID;
    std::vector<std::string> menuTitles; // tried in this order
    // In the form postedChords gives, without the closing "down" or "up", which the test adds.
    std::string chord;
    // Passed when the browser is not running and has to be started. Empty means that it is
    // launched without arguments.
    std::vector<std::string> launchArguments;
};

class PrivateWindows : public ApplicationCommandsTest, public ::testing::WithParamInterface<PrivateWindowCase> {};

// Takes one browser through the three ways in turn by removing the one before: first its menu
// entry, then the chord once the menu bar is empty, then a launch once it has quit.
TEST_P(PrivateWindows, AreAskedForInEachBrowsersOwnWords)
{
    const auto& c = GetParam();
    EXPECT_EQ(privateWindowMenuTitles(c.bundleID), c.menuTitles);
    const auto browser = desktop.launch({.bundleIdentifier = c.bundleID});
    // Both wordings are in the menu, so the press recorded below shows that the browser's
    // preferred one is taken and that the second is not pressed as well.
    desktop.setMenuBar(browser, {{.title = "File", .items = {{.title = c.menuTitles[0]}, {.title = c.menuTitles[1]}}}});
    EXPECT_TRUE(command(TaskbarAppCommand::newPrivateWindow, c.bundleID));
    EXPECT_THAT(desktop.pressedMenuItems(browser), ElementsAre(Path{"File", c.menuTitles[0]}));

    desktop.setMenuBar(browser, {});
    EXPECT_TRUE(command(TaskbarAppCommand::newPrivateWindow, c.bundleID));
    EXPECT_THAT(postedChords(), ElementsAre(c.chord + " down", c.chord + " up"));

    // The browser has to quit first, since a running one would get the chord again. It is then
    // installed so that there is something to launch.
    desktop.quit(browser);
    desktop.install({{.bundleIdentifier = c.bundleID}, "private"});
    EXPECT_TRUE(command(TaskbarAppCommand::newPrivateWindow, c.bundleID));
    EXPECT_EQ(desktop.launches(), (std::vector<platform::SimLaunch>{{c.bundleID, c.launchArguments, false}}));
}

// The first two browsers share wording, chord and launch argument, while the third differs in all
// three. An unknown browser gets the third's wording with the first two's chord and no launch
// argument, so its launch cannot ask for a private window.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrivateWindows,
    ::testing::Values(PrivateWindowCase{"Chrome", "com.google.Chrome", {"New Incognito Window", "New Private Window"},
                                        "control-shift-45", {"--incognito"}},
                      PrivateWindowCase{"Brave", "com.brave.Browser", {"New Incognito Window", "New Private Window"},
                                        "control-shift-45", {"--incognito"}},
                      PrivateWindowCase{"Firefox", "org.mozilla.firefox", {"New Private Window", "New Incognito Window"},
                                        "control-shift-35", {"-private-window"}},
                      PrivateWindowCase{"AnyOther", "org.example.Browser", {"New Private Window", "New Incognito Window"},
                                        "control-shift-45", {}}),
    [](const ::testing::TestParamInfo<PrivateWindowCase>& param) { return std::string(param.param.name); });

// --- Whole applications, and whose.

TEST_F(ApplicationCommandsTest, HideQuitMinimiseAllAndShowAllActOnTheApplication)
{
    const auto editor = desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    const auto notes = desktop.openWindow(editor, {.title = "notes"});
    const auto todo = desktop.openWindow(editor, {.title = "todo"});

    EXPECT_TRUE(command(TaskbarAppCommand::minimizeAll, "org.example.Editor"));
    EXPECT_TRUE(desktop.window(notes.number)->minimized && desktop.window(todo.number)->minimized);
    EXPECT_TRUE(command(TaskbarAppCommand::showAllWindows, "org.example.Editor"));
    EXPECT_FALSE(desktop.window(notes.number)->minimized || desktop.window(todo.number)->minimized);
    // Succeeds although no window is minimised any more: having nothing to restore is not a
    // failure.
    EXPECT_TRUE(command(TaskbarAppCommand::showAllWindows, "org.example.Editor")) << "nothing to restore";

    EXPECT_TRUE(command(TaskbarAppCommand::hide, "org.example.Editor"));
    // Hiding takes the windows off the screen but keeps them, so the window can still be looked up
    // here. After the quit further down the list is empty.
    EXPECT_FALSE(desktop.window(notes.number)->onScreen);
    EXPECT_TRUE(desktop.application(editor).isHidden);
    // Not a command that is carried out on an application here, so it is refused even though the
    // editor is running.
    EXPECT_FALSE(command(TaskbarAppCommand::openClipboardPath, "org.example.Editor"));
    EXPECT_TRUE(command(TaskbarAppCommand::quit, "org.example.Editor"));
    EXPECT_TRUE(desktop.windows().empty());
    // The editor has gone by now, so there is no process to quit and the command reports failure.
    EXPECT_FALSE(command(TaskbarAppCommand::quit, "org.example.Editor"));
    // With neither a bundle identifier nor the request's other field set, the command has no
    // application to act on.
    EXPECT_FALSE(command(TaskbarAppCommand::hide, std::nullopt));
}

TEST_F(ApplicationCommandsTest, ACommandOnAnotherUsersApplicationOrOneOfOursIsRefused)
{
    // Being installed makes a launch possible, so the empty launch list at the end shows that the
    // refusal holds there too and does not fall through to starting the application for this user.
    desktop.install({{.bundleIdentifier = "org.example.Shared"}, "shared"});
    // One more than the present user's identifier, so it differs from it whoever runs the test.
    const auto shared = desktop.launch({.bundleIdentifier = "org.example.Shared", .userIdentifier = ::getuid() + 1});
    const auto window = desktop.openWindow(shared, {.title = "theirs"});
    desktop.setMenuBar(shared, {{.title = "File", .items = {{.title = "New Window"}}}});
    const auto ours = desktop.launch({.bundleIdentifier = "com.caldremon.tervalin"});
    desktop.openWindow(ours, {.title = "Settings"});

    for (const auto which : {TaskbarAppCommand::newWindow, TaskbarAppCommand::showAllWindows,
                             TaskbarAppCommand::minimizeAll, TaskbarAppCommand::hide, TaskbarAppCommand::quit}) {
        EXPECT_FALSE(command(which, "org.example.Shared"));
        EXPECT_FALSE(command(which, "com.caldremon.tervalin"));
    }
    // Checked outside the loop because menuItem needs a path. The path exists in that menu and is
    // enabled, so the refusal can come only from whose application it is.
    EXPECT_FALSE(command(TaskbarAppCommand::menuItem, "org.example.Shared", Path{"File", "New Window"}));
    EXPECT_TRUE(menuActions("org.example.Shared").empty());
    EXPECT_TRUE(desktop.pressedMenuItems(shared).empty());
    EXPECT_TRUE(desktop.launches().empty()) << "not launched instead either";
    // Both windows are still open, so neither application was quit by the commands above.
    EXPECT_EQ(desktop.windows().size(), 2u);
    EXPECT_FALSE(desktop.window(window.number)->minimized);
}

TEST_F(ApplicationCommandsTest, AWindowClosesOnlyThroughItsOwnCloseButton)
{
    const auto editor = desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    const auto notes = desktop.openWindow(editor, {.title = "notes"});
    const auto dialog = desktop.openWindow(editor, {.title = "dialog", .closable = false});
    // Builds the record by hand from the window's real number and process, so the close can find
    // the window without an inventory being taken first.
    auto recordOf = [&](const platform::SimDesktopWindow& window, const std::string& title) {
        return vantrel::core::VantrelWindowRecord{window.number, editor, "org.example.Editor", "Editor", title,
                                                  false, false};
    };
    auto close = [&](const vantrel::core::VantrelWindowRecord& record) {
        return fixture.inAction(
            [&] { return fixture.controller->applicationCommands().closeTaskbarWindow({record}); });
    };
    // This window has no close button, so the command fails and leaves it open. The last check
    // shows that closing the other window did not take it along either.
    EXPECT_FALSE(close(recordOf(dialog, "dialog")));
    EXPECT_TRUE(close(recordOf(notes, "notes")));
    EXPECT_FALSE(desktop.window(notes.number));
    EXPECT_TRUE(desktop.window(dialog.number));
}

// One of an editor's two windows, asked to close twice: the second time it
// has gone, and the other window, which has the focus, must stay.
struct CloseCase {
    const char* name;
    // A window with `.numbered = false` gives no number through Accessibility, so it has to be
    // recognised by other means.
    platform::SimWindowSpec asked;
    platform::SimWindowSpec other;
};

class ClosingAWindow : public ApplicationCommandsTest, public ::testing::WithParamInterface<CloseCase> {};

// The same record is used for both closes. The first time it describes an open window; the second
// time it is stale, and the command has to notice that instead of settling for the nearest match.
TEST_P(ClosingAWindow, ClosesThatWindowAndOnceItHasGoneNoOther)
{
    const auto editor = desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    const auto asked = desktop.openWindow(editor, GetParam().asked);
    const auto other = desktop.openWindow(editor, GetParam().other);
    desktop.activate(editor);
    // As the taskbar and the switcher have it.
    std::optional<vantrel::core::VantrelWindowRecord> record;
    for (const auto& entry : fixture.inAction([&] { return fixture.controller->currentInventory(true); })) {
        // A minimised window without a number cannot be found by number, so the minimised entry is
        // taken, and there is just one in that case. The unnumbered window that is not minimised
        // is still matched by number, so the inventory has to know it.
        if (entry.windowID == asked.number || (GetParam().asked.minimized && entry.isMinimized))
            record = entry;
    }
    // Ends the test here if the inventory lacks the window, since the close below dereferences the
    // record.
    ASSERT_TRUE(record.has_value());
    auto& commands = fixture.controller->applicationCommands();
    auto close = [&] { return fixture.inAction([&] { return commands.closeTaskbarWindow({*record}); }); };

    EXPECT_TRUE(close());
    EXPECT_FALSE(desktop.window(asked.number));
    ASSERT_TRUE(desktop.window(other.number));
    // Closing the first window must leave the focus where it was. It also sets up the second
    // close, where the focused window is the one a careless fallback would pick.
    EXPECT_TRUE(desktop.window(other.number)->focused);

    // Falling back to the title or to the focused window would close the other "Untitled" here, so
    // once the window has gone the command must fail.
    EXPECT_FALSE(close()) << "gone";
    EXPECT_TRUE(desktop.window(other.number)) << "the application's other window stays";
}

// The cases take away one clue after another: a number and a title of its own, then a shared
// title, then no number while minimised, and last neither a number through Accessibility nor a
// title of its own.
INSTANTIATE_TEST_SUITE_P(
    Windows, ClosingAWindow,
    ::testing::Values(
        CloseCase{"ByItsNumber", {.title = "draft"}, {.title = "notes"}},
        CloseCase{"OfOneTitleWithAnother", {.title = "Untitled"}, {.title = "Untitled"}},
        CloseCase{"MinimisedWithoutANumber", {.title = "draft", .minimized = true, .numbered = false},
                  {.title = "notes"}},
        CloseCase{"WithoutANumberOfOneTitleWithAnother", {.title = "Untitled", .numbered = false},
                  {.title = "Untitled"}}),
    [](const auto& entry) { return std::string(entry.param.name); });

} // namespace
} // namespace tervalin::window_agent
