// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/TervalinWindowAgent/WindowAgentTestWorld.h"

#include "TervalinWindowAgent/Inventory/WindowInventory.h"
#include "TervalinWindowAgent/Preview/TaskbarPreview.h"
#include "TervalinWindowAgent/Taskbar/TaskbarClicks.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

namespace tervalin::window_agent {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using vantrel::core::AltTabOrder;
using vantrel::core::AltTabScope;
using vantrel::core::VantrelWindowRecord;

// Checks the list of windows that the agent's controller builds from a simulated desktop: which
// windows and applications appear, in what order, under which ids, and at what cost. A test
// launches applications and opens windows on the desktop, applies a configuration where scope or
// order matters, and then has the controller build the list inside an action. The result is
// compared by titles or as whole records, which this helper puts together. Time and queued work
// belong to the simulated scheduler, so work that was only queued needs a run of it before its
// effects can be checked.
VantrelWindowRecord record(std::uint32_t id, pid_t pid, std::optional<std::string> bundle, std::string app,
                           std::string title, bool minimized, bool frontmost)
{
    return {id, pid, std::move(bundle), std::move(app), std::move(title), minimized, frontmost};
}

// Keeps the order of the records, so a comparison with ElementsAre checks the order as well as the
// content.
std::vector<std::string> titles(const std::vector<VantrelWindowRecord>& records)
{
    std::vector<std::string> result;
    for (const auto& entry : records)
        result.push_back(entry.title);
    return result;
}

// Each test gets its own world. `desktop` refers into `fixture`, so `fixture` has to stay declared
// before it.
class WindowInventoryTest : public ::testing::Test {
protected:
    testing::ControllerWorld fixture;
    platform::SimDesktop& desktop = fixture.world.desktop;

    // Runs the build as an action of the controller and hands its result back, so the tests can
    // treat it as a plain call.
    std::vector<VantrelWindowRecord> inventory(bool includeMinimized = true)
    {
        return fixture.inAction([&] { return fixture.controller->currentInventory(includeMinimized); });
    }

    // Starts from the same base configuration each time, so a second call in a test replaces the
    // scope and order of the first and carries nothing over.
    void configure(AltTabScope scope, AltTabOrder order)
    {
        auto config = testing::windowsModeOn();
        config.altTab.scope = scope;
        config.altTab.order = order;
        fixture.apply(config);
    }
};

// --- Which window-server entries stand for windows.

struct EntryCase {
    // Becomes part of the test's name through the generator at the end of the suite, so it must be
    // unique there and made of letters, digits or underscores.
    const char* name;
    platform::SimWindow window;
    // When true, an application is launched and the window is given its process id. When false,
    // the window keeps the id from entry(), for which nothing was launched.
    bool ownerRuns;
    std::optional<std::string> appName; // of the running owner
    // Empty when the window must not be listed.
    std::optional<std::pair<std::string, std::string>> listedAs; // appName, title
};

class WindowServerEntries : public WindowInventoryTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(WindowServerEntries, AreListedOnlyWhenTheyLookLikeAnOrdinaryWindow)
{
    const auto& c = GetParam();
    // A copy, because the parameter is constant and the owner's process id is known only after the
    // launch.
    auto window = c.window;
    if (c.ownerRuns)
        window.ownerPID = desktop.launch({.bundleIdentifier = "org.example.Owner", .localizedName = c.appName});
    // Opened on the window server directly rather than through the desktop, so the entry has
    // exactly the fields of the case, odd or missing ones included.
    desktop.windowServer().open(window);

    const auto listed = inventory(false);
    if (!c.listedAs) {
        // Without any window, what runs stands for itself.
        for (const auto& entry : listed)
            EXPECT_EQ(entry.title, "App-level fallback");
        EXPECT_EQ(listed.size(), c.ownerRuns ? 1u : 0u);
        return;
    }
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].appName, c.listedAs->first);
    EXPECT_EQ(listed[0].title, c.listedAs->second);
}

// An entry that passes every check once its owner runs. The cases then change one property at a
// time, so a refusal can be traced to that property.
platform::SimWindow entry(double width = 400, double height = 300)
{
    return {.ownerPID = 4242, .ownerName = "owner", .name = "doc", .width = width, .height = height};
}

// Takes the window by value and returns the changed copy, which lets a case be written as a single
// expression in the table.
platform::SimWindow with(platform::SimWindow window, const std::function<void(platform::SimWindow&)>& change)
{
    change(window);
    return window;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowServerEntries,
    ::testing::Values(
        EntryCase{"Ordinary", entry(), true, "Owner", std::pair{"Owner", "doc"}},
        EntryCase{"AlphaAtTheCut", with(entry(), [](auto& w) { w.alpha = 0.05; }), true, "Owner", std::nullopt},
        EntryCase{"AlphaAboveTheCut", with(entry(), [](auto& w) { w.alpha = 0.06; }), true, "Owner",
                  std::pair{"Owner", "doc"}},
        EntryCase{"NoAlphaCounts", with(entry(), [](auto& w) { w.alpha = std::nullopt; }), true, "Owner",
                  std::pair{"Owner", "doc"}},
        EntryCase{"NarrowerThan80", entry(79.9, 300), true, "Owner", std::nullopt},
        EntryCase{"LowerThan60", entry(400, 59.9), true, "Owner", std::nullopt},
        EntryCase{"Exactly80By60", entry(80, 60), true, "Owner", std::pair{"Owner", "doc"}},
        EntryCase{"APanelOnLayer3", with(entry(), [](auto& w) { w.layer = 3; }), true, "Owner", std::nullopt},
        EntryCase{"EmptyBounds", entry(0, 300), true, "Owner", std::nullopt},
        EntryCase{"NoNameTakesTheApplicationsName", with(entry(), [](auto& w) { w.name = ""; }), true, "Owner",
                  std::pair{"Owner", "Owner"}},
        EntryCase{"NoNamesAtAll", with(entry(), [](auto& w) { w.name = std::nullopt; w.ownerName = std::nullopt; }),
                  true, std::nullopt, std::pair{"Unknown App", "Window"}},
        EntryCase{"OwnerWithoutARunningApplication", entry(), false, "Owner", std::nullopt},
        EntryCase{"TheDesktopsOwnByName", entry(), true, " Dock\n", std::nullopt}),
    [](const ::testing::TestParamInfo<EntryCase>& param) { return std::string(param.param.name); });

// --- Which applications may appear.

struct ApplicationCase {
    const char* name;
    platform::SimApplicationSpec application;
    // Whether the application's one window is expected in the list.
    bool listed;
};

// Does not use the shared fixture, because the program folder has to be in the world before the
// controller is created from its backends.
class ListableApplications : public ::testing::TestWithParam<ApplicationCase> {};

TEST_P(ListableApplications, NeverIncludeTheSystemsOwnProgramsOrAnotherUsersOrTheDesktopsOwn)
{
    testing::WindowAgentWorld world;
    world.ipcEnvironment.programFolder = "/usr/libexec/tervalin";
    const auto controller = WindowAgentController::create(world.backends());
    controller->applyConfig(testing::windowsModeOn());
    const auto pid = world.desktop.launch(GetParam().application);
    world.desktop.openWindow(pid, {.title = "window"});
    world.desktop.activate(pid);

    std::vector<VantrelWindowRecord> listed;
    controller->submitAction("Test", [&] { listed = controller->currentInventory(true); });
    // The action fills `listed` by reference, so the list is read only after the scheduler has run
    // everything that was queued.
    world.scheduler.runUntilIdle();
    EXPECT_EQ(listed.size(), GetParam().listed ? 1u : 0u) << "no other application is listed at all either";
}

// Identifiers match in any letter case, but a longer word that merely begins the same does not
// match. Executables are compared as whole files after tidying the path: the one with "/./" in it
// is still recognised, while another file in the same folder, or the same file name under
// "tervalin2", is ordinary. The process id, the user id, the activation policy and the trimmed
// name can each rule an application out by themselves.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListableApplications,
    ::testing::Values(
        ApplicationCase{"Ordinary", {.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"}, true},
        ApplicationCase{"TheApplicationItself", {.bundleIdentifier = "com.caldremon.tervalin", .localizedName = "Tervalin"},
                        false},
        ApplicationCase{"AnAgentInAnyCase", {.bundleIdentifier = "COM.Caldremon.Tervalin.WindowAgent"}, false},
        ApplicationCase{"ANameThatOnlyBeginsLikeOurs", {.bundleIdentifier = "com.caldremon.tervalinx"}, true},
        // Our programs by their exact files, whatever they call themselves;
        // any other program, in the same folder or under the same prefix,
        // is an ordinary one.
        ApplicationCase{"OurApplicationsProgram",
                        {.bundleIdentifier = "org.example.Innocent", .executable = "/usr/libexec/tervalin/Tervalin"},
                        false},
        ApplicationCase{"OurFileActionsHelper",
                        {.bundleIdentifier = "org.example.Innocent",
                         .executable = "/usr/libexec/tervalin/./TervalinFileActions"},
                        false},
        ApplicationCase{"AnotherProgramInOurFolder",
                        {.bundleIdentifier = "org.example.Innocent", .executable = "/usr/libexec/tervalin/x"}, true},
        ApplicationCase{"AProgramUnderTheSamePrefix",
                        {.bundleIdentifier = "org.example.Editor", .executable = "/usr/bin/editor"}, true},
        ApplicationCase{"AProgramOfOurNameElsewhere",
                        {.bundleIdentifier = "org.example.Innocent", .executable = "/usr/libexec/tervalin2/Tervalin"},
                        true},
        // Our own panels, whatever the desktop says of their process.
        ApplicationCase{"ThisAgentsOwnProcess",
                        {.processIdentifier = ::getpid(), .bundleIdentifier = "org.example.Innocent"}, false},
        ApplicationCase{"AnotherUsers", {.bundleIdentifier = "org.example.Editor", .userIdentifier = ::getuid() + 1},
                        false},
        ApplicationCase{"ThisUsers", {.bundleIdentifier = "org.example.Editor", .userIdentifier = ::getuid()}, true},
        ApplicationCase{"AnAccessory",
                        {.bundleIdentifier = "org.example.Tray",
                         .activationPolicy = platform::ApplicationActivationPolicy::accessory},
                        false},
        ApplicationCase{"TheDock", {.bundleIdentifier = "com.apple.dock"}, false},
        ApplicationCase{"AHelperByName", {.localizedName = " Vantrel Window Helper\n"}, false}),
    [](const ::testing::TestParamInfo<ApplicationCase>& param) { return std::string(param.param.name); });

// --- Order and scope.

// An editor with "notes" on screen and "draft" minimised; a browser in front
// with "page"; a mail client whose windows Accessibility gives no numbers,
// with "inbox" minimised.
class InventoryOrderTest : public WindowInventoryTest {
protected:
    // These initialisers run in the order of declaration, after the base class has built the
    // desktop. The applications must come before the windows, which need their process ids.
    pid_t editor = desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    pid_t browser = desktop.launch({.bundleIdentifier = "org.example.Browser", .localizedName = "Browser"});
    pid_t mail = desktop.launch({.bundleIdentifier = "org.example.Mail", .localizedName = "Mail"});
    platform::SimDesktopWindow notes = desktop.openWindow(editor, {.title = "notes"});
    platform::SimDesktopWindow draft = desktop.openWindow(editor, {.title = "draft", .minimized = true});
    platform::SimDesktopWindow page = desktop.openWindow(browser, {.title = "page"});
    // "numbered = false" only hides the number from Accessibility. The desktop still knows it, so
    // a test can close the window by `inbox.number`.
    platform::SimDesktopWindow inbox =
        desktop.openWindow(mail, {.title = "inbox", .minimized = true, .numbered = false});

    // Puts the browser in front, which is why pageRecord() expects to be frontmost by default and
    // the other two do not.
    void SetUp() override { desktop.activate(browser); }

    VantrelWindowRecord notesRecord(bool front = false) const
    {
        return record(notes.number, editor, "org.example.Editor", "Editor", "notes", false, front);
    }
    // Always describes the window as minimised, as it was opened, whatever a test has done to it
    // since.
    VantrelWindowRecord draftRecord(bool front = false) const
    {
        return record(draft.number, editor, "org.example.Editor", "Editor", "draft", true, front);
    }
    VantrelWindowRecord pageRecord(bool front = true) const
    {
        return record(page.number, browser, "org.example.Browser", "Browser", "page", false, front);
    }
};

TEST_F(InventoryOrderTest, PositionalListsOnScreenWindowsFrontToBackThenMinimisedOnesApplicationByApplication)
{
    configure(AltTabScope::allSpaces, AltTabOrder::positional);
    const auto listed = inventory();
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0], pageRecord());
    EXPECT_EQ(listed[1], notesRecord());
    EXPECT_EQ(listed[2], draftRecord());
    EXPECT_GE(listed[3].windowID, 0xF0000000u) << "made up: Accessibility tells no number";
    // The made-up id is taken from the result itself, since only its range is promised. All other
    // fields are still compared.
    EXPECT_EQ(listed[3], record(listed[3].windowID, mail, "org.example.Mail", "Mail", "inbox", true, false));
}

TEST_F(InventoryOrderTest, MostRecentlyUsedPutsAWindowRaisedThroughTheTaskbarFirst)
{
    configure(AltTabScope::allSpaces, AltTabOrder::mru);
    // Nothing has been raised yet, so the order is the same as the positional one: on-screen
    // windows first, then the minimised ones.
    EXPECT_THAT(titles(inventory()), ElementsAre("page", "notes", "draft", "inbox"));
    ASSERT_TRUE(fixture.inAction([&] { return fixture.controller->raiseWindow(notesRecord()); }));
    // Only the raised window moves. "page" drops to second place and the rest keep their order.
    EXPECT_THAT(titles(inventory()), ElementsAre("notes", "page", "draft", "inbox"));
    // A minimised window raised comes back, and first.
    ASSERT_TRUE(fixture.inAction([&] { return fixture.controller->raiseWindow(draftRecord()); }));
    EXPECT_THAT(titles(inventory()), ElementsAre("draft", "notes", "page", "inbox"));
    // Only two windows have been raised so far, yet four ids are remembered, so raising is not the
    // only way into the memory.
    EXPECT_EQ(fixture.controller->inventory().mostRecentlyUsed().size(), 4u);
    ASSERT_TRUE(fixture.inAction([&] { return fixture.controller->raiseWindow(pageRecord()); }));
    EXPECT_THAT(titles(inventory()), ElementsAre("page", "draft", "notes", "inbox"));

    // The raises also restacked the windows on the desktop and brought "draft" back on screen, so
    // the positional order now agrees with the remembered one.
    configure(AltTabScope::allSpaces, AltTabOrder::positional);
    EXPECT_THAT(titles(inventory()), ElementsAre("page", "draft", "notes", "inbox")) << "window-server order";
}

TEST_F(InventoryOrderTest, OnlyAllSpacesWithMinimisedWindowsWantedListsMinimisedOnes)
{
    // Here the caller does want minimised windows, by the default argument, and the scope alone
    // keeps them out. In the second half it is the other way round.
    configure(AltTabScope::currentSpace, AltTabOrder::positional);
    EXPECT_THAT(titles(inventory()), ElementsAre("page", "notes"));
    configure(AltTabScope::allSpaces, AltTabOrder::positional);
    EXPECT_THAT(titles(inventory(false)), ElementsAre("page", "notes"));
}

TEST_F(InventoryOrderTest, WithNoListableWindowEachApplicationStandsForItself)
{
    for (const auto window : {notes.number, draft.number, page.number, inbox.number})
        desktop.closeWindow(window);
    const auto listed = inventory();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0], record(static_cast<std::uint32_t>(editor), editor, "org.example.Editor", "Editor",
                                "App-level fallback", false, false));
    EXPECT_TRUE(listed[1].isFrontmost);
    EXPECT_EQ(WindowInventory::cardTitle(listed[1]), "Browser");
}

TEST_F(WindowInventoryTest, TheDisplayScopeKeepsWindowsThatReachTheDisplayOfTheWindowInFront)
{
    // Display 1 covers x from 0 to 1440 and display 2 from 1440 to 2720. "straddling" runs from
    // 1300 to 1700 and so reaches both, "elsewhere" starts at 1500 and touches only the second,
    // and "here" lies wholly on the first.
    desktop.displays().setScreens({{1, {0, 0, 1440, 900}, {0, 0, 1440, 900}, 1}, {2, {1440, 0, 1280, 900}, {1440, 0, 1280, 900}, 1}});
    const auto editor = desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    desktop.openWindow(editor, {.title = "elsewhere", .frame = {{1500, 100}, {400, 300}}});
    desktop.openWindow(editor, {.title = "straddling", .frame = {{1300, 100}, {400, 300}}});
    // Opened after the other on-screen windows, so it is the one in front and makes display 1 the
    // display that counts.
    desktop.openWindow(editor, {.title = "here", .frame = {{100, 100}, {400, 300}}});
    desktop.openWindow(editor, {.title = "minimised", .minimized = true});
    desktop.activate(editor);
    configure(AltTabScope::display, AltTabOrder::positional);
    EXPECT_THAT(titles(inventory()), ElementsAre("here", "straddling"));
}

// --- Made-up window ids.

TEST_F(WindowInventoryTest, TwoUnnumberedMinimisedWindowsWithOneTitleKeepTheirIdsAndPlacesAcrossBuilds)
{
    const auto mail = desktop.launch({.bundleIdentifier = "org.example.Mail", .localizedName = "Mail"});
    desktop.openWindow(mail, {.title = "Draft", .minimized = true, .numbered = false});
    desktop.openWindow(mail, {.title = "Draft", .minimized = true, .numbered = false});
    desktop.openWindow(mail, {.title = "Other", .minimized = true, .numbered = false});
    const auto first = inventory();
    ASSERT_EQ(first.size(), 3u);
    // Title and application are equal for these two, so the id is all that tells their records
    // apart.
    EXPECT_NE(first[0].windowID, first[1].windowID);
    // Compares whole records in order, ids included. The second repeat would also catch ids that
    // swap places from one build to the next.
    EXPECT_EQ(inventory(), first);
    EXPECT_EQ(inventory(), first);
}

TEST_F(WindowInventoryTest, AMadeUpIdNeverTakesTheNumberOfAWindowTheServerLists)
{
    const auto mail = desktop.launch({.bundleIdentifier = "org.example.Mail", .localizedName = "Mail"});
    desktop.openWindow(mail, {.title = "Draft", .minimized = true, .numbered = false});
    // A window on another workspace: off screen, unknown to Accessibility,
    // numbered where made-up ids begin.
    desktop.openWindow(mail, {.title = "Elsewhere", .minimized = true, .numbered = false,
                              .listedByAccessibility = false, .number = 0xF0000000});
    const auto listed = inventory();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].title, "Draft");
    // The window server's number is kept although it lies in the made-up range, so "Draft" has to
    // be given a different one.
    EXPECT_EQ(listed[1], record(0xF0000000, mail, "org.example.Mail", "Mail", "Elsewhere", true, false));
    EXPECT_NE(listed[0].windowID, 0xF0000000u);
}

TEST_F(WindowInventoryTest, AMadeUpIdNamesTheWindowItWasGivenToAndNoOtherOnceThatHasGone)
{
    const auto mail = desktop.launch({.bundleIdentifier = "org.example.Mail", .localizedName = "Mail"});
    const auto first = desktop.openWindow(mail, {.title = "Draft", .minimized = true, .numbered = false});
    const auto second = desktop.openWindow(mail, {.title = "Draft", .minimized = true, .numbered = false});
    const auto listed = inventory();
    ASSERT_EQ(listed.size(), 2u);
    // Resolves a record to its Accessibility element, with an empty result when the window it
    // names no longer exists.
    auto exact = [&](const VantrelWindowRecord& entry) {
        return fixture.inAction([&] { return fixture.controller->axWindow(entry); });
    };
    const auto one = exact(listed[0]);
    const auto other = exact(listed[1]);
    ASSERT_TRUE(one && other);
    EXPECT_NE(*one, *other);
    // Which of the two windows got which id is not promised, so the one behind the first record is
    // found by comparing elements.
    const auto gone = *one == desktop.windowElement(first.number) ? first : second;
    EXPECT_TRUE(*other == desktop.windowElement(first.number) || *other == desktop.windowElement(second.number));

    desktop.closeWindow(gone.number);
    EXPECT_FALSE(exact(listed[0])) << "the other window of that title is not it";
    // The surviving record must still lead to the same element as before, not merely to some
    // window.
    EXPECT_EQ(exact(listed[1]), other);
}

// --- The window a record names.

// Two terminal windows of one title, "bash": the application lists them
// front to back, so a lookup that went by title first would always find the
// one in front. Each act goes to the window its record names.
TEST_F(WindowInventoryTest, WindowsOfOneTitleAreEachMinimisedRestoredAndRaisedByTheirOwnRecords)
{
    const auto terminal = desktop.launch({.bundleIdentifier = "org.example.Terminal", .localizedName = "Terminal"});
    const auto first = desktop.openWindow(terminal, {.title = "bash"});
    const auto second = desktop.openWindow(terminal, {.title = "bash"});
    desktop.activate(terminal);
    auto minimised = [&](const platform::SimDesktopWindow& window) { return desktop.window(window.number)->minimized; };
    auto& controller = *fixture.controller;
    // Both records are taken while the windows are on screen, and they are reused below after the
    // windows have changed.
    const auto firstRecord = fixture.listed(first.number);
    const auto secondRecord = fixture.listed(second.number);

    // Minimised by a taskbar click: with the switcher's scope kept to what
    // is on screen, the terminal's button stands for its one window there.
    desktop.setMinimized(second.number, true);
    configure(AltTabScope::currentSpace, AltTabOrder::positional);
    const vantrel::core::TaskbarClickRequest click{fixture.listed(first.number), "org.example.Terminal",
                                                    vantrel::core::TaskbarClickBehavior::minimizeFocused};
    // The second window is already minimised, so after this click both are, which is where the
    // restoring below has to start from.
    EXPECT_TRUE(fixture.inAction([&] { return controller.taskbarClicks().performTaskbarClick(click); }));
    EXPECT_TRUE(minimised(first));

    // Restored by a preview card's press, one and then the other, each
    // card's record as the taskbar saw it, minimised.
    for (auto record : {firstRecord, secondRecord}) {
        // The loop variable is a copy, so the stored records keep their original state for the
        // raises further down.
        record.isMinimized = true;
        controller.taskbarPreview().activateWindow(record);
        // The press only queues the work, so the window's state means nothing until the scheduler
        // has run.
        fixture.world.scheduler.runUntilIdle();
        EXPECT_FALSE(desktop.window(record.windowID)->minimized);
        // Checked in the first pass only. In the second pass the other window has already been
        // restored.
        if (record.windowID == first.number) {
            EXPECT_TRUE(minimised(second)) << "its namesake stays where it was";
        }
    }

    // Raised, each in turn.
    for (const auto& target : {firstRecord, secondRecord, firstRecord}) {
        EXPECT_TRUE(fixture.inAction([&] { return controller.raiseWindow(target); }));
        EXPECT_EQ(desktop.windows().front().number, target.windowID);
    }
}

// --- Ghosts, and the Accessibility budget.

TEST_F(WindowInventoryTest, AnApplicationWhoseWindowsTellNumbersListsOnlyWhatAccessibilitySaysIsMinimised)
{
    platform::ScopedLogCapture logs;
    const auto editor = desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    desktop.openWindow(editor, {.title = "notes"});
    desktop.openWindow(editor, {.title = "draft", .minimized = true});
    // The editor's windows tell their numbers, so an off-screen window that Accessibility does not
    // list is dropped. The mail client's window of the same title tells none, and therefore stays.
    desktop.openWindow(editor, {.title = "on another workspace", .minimized = true, .listedByAccessibility = false});
    const auto mail = desktop.launch({.bundleIdentifier = "org.example.Mail", .localizedName = "Mail"});
    desktop.openWindow(mail, {.title = "on another workspace", .minimized = true, .numbered = false,
                              .listedByAccessibility = false});

    EXPECT_THAT(titles(inventory()), ElementsAre("notes", "draft", "on another workspace"));
    // Both off-screen windows share a title, so only the process id shows that the mail client's
    // was the one kept.
    EXPECT_EQ(inventory()[2].processID, mail);
    int trustLines = 0;
    for (const auto& line : logs.records())
        trustLines += line.message == "Accessibility window ids observed for org.example.Editor — ghost-pruning enabled for it";
    // The list has been built twice by now, but the line is logged once per application and not
    // once per build.
    EXPECT_EQ(trustLines, 1);
}

TEST_F(WindowInventoryTest, SlowApplicationsUseUpTheBudgetAndTheRestComeFromTheWindowServer)
{
    // Launched before the editor and answering only after 30 seconds each, so waiting for all
    // three in full would take 90 seconds.
    for (int index = 0; index < 3; ++index) {
        const auto slow = desktop.launch({.bundleIdentifier = "org.example.Slow" + std::to_string(index)});
        desktop.setResponseDelay(slow, 30s);
    }
    const auto editor = desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    desktop.openWindow(editor, {.title = "draft", .minimized = true});

    // This is the simulated scheduler's clock, so the exact duration can be compared and the test
    // does not really wait.
    const auto start = fixture.world.scheduler.uptime();
    const auto listed = inventory();
    EXPECT_EQ(fixture.world.scheduler.uptime() - start, 750ms);
    // Not walked in time: its titled off-screen window stands in.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].title, "draft");
    // Known only to be off screen, the window is reported as minimised.
    EXPECT_TRUE(listed[0].isMinimized);
}

// --- Requests and memory.

TEST_F(WindowInventoryTest, RequestsWaitingTogetherShareOneBuildWhateverWindowsModeSays)
{
    const auto editor = desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    desktop.openWindow(editor, {.title = "notes"});
    auto config = testing::windowsModeOn();
    config.windowsMode = false;
    fixture.apply(config);
    // Forgets the queries made while the configuration was applied, so that the count below covers
    // the requests alone.
    desktop.accessibility().clearQueries();

    std::vector<std::vector<VantrelWindowRecord>> answers;
    for (int request = 0; request < 3; ++request)
        fixture.controller->inventory().requestInventory([&](const auto& records) { answers.push_back(records); });
    // All three requests are queued before the scheduler runs, which is what lets them share a
    // build.
    fixture.world.scheduler.runUntilIdle();

    ASSERT_EQ(answers.size(), 3u);
    EXPECT_THAT(titles(answers[0]), ElementsAre("notes"));
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_EQ(answers[2], answers[0]);
    // The editor is the only application, so one build asks for "AXWindows" once and the number of
    // queries equals the number of builds.
    int walks = 0;
    for (const auto& query : desktop.accessibility().queries())
        walks += query.attribute == "AXWindows";
    EXPECT_EQ(walks, 1);
}

TEST_F(WindowInventoryTest, TheMostRecentlyUsedMemoryKeepsThe512Latest)
{
    auto& inventoryOf = fixture.controller->inventory();
    fixture.controller->submitAction("Test", [&] {
        // After the loop the newest 512 ids remain, from 600 down to 89.
        for (std::uint32_t id = 1; id <= 600; ++id)
            inventoryOf.noteMostRecentlyUsed(id);
        // An id that is already remembered moves to the front without taking a second place. If it
        // were added again, 89 would be pushed out and the last id would be 90.
        inventoryOf.noteMostRecentlyUsed(300);
    });
    fixture.world.scheduler.runUntilIdle();
    const auto& recent = inventoryOf.mostRecentlyUsed();
    ASSERT_EQ(recent.size(), 512u);
    EXPECT_EQ(recent[0], 300u);
    EXPECT_EQ(recent[1], 600u);
    EXPECT_EQ(recent.back(), 89u);
}

} // namespace
} // namespace tervalin::window_agent
