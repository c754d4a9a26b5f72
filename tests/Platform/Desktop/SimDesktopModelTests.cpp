// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Accessibility/AccessibilityNames.h"
#include "Platform/Accessibility/AccessibilityReads.h"
#include "Platform/Desktop/sim/SimDesktop.h"
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

using Attr = AccessibilityAttribute;
using namespace std::chrono_literals;

// Two applications: an editor with two windows (the second in front, with
// the focus) and a browser with one window, in front of them all.
class SimDesktopModelTest : public ::testing::Test {
protected:
    // Simulated time, which stands still until the wait handler set in SetUp() moves it; no test
    // here really waits.
    VirtualScheduler clock;
    // The members below are initialised in the order they are declared, and each uses the ones
    // above it: the desktop first, then its applications, then their windows. Reordering them
    // would use a member before it is built.
    SimDesktop desktop{std::make_shared<SimProcessTrust>(true, true)};
    Accessibility& ax = desktop.accessibility();

    pid_t editor = desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    pid_t browser = desktop.launch({.bundleIdentifier = "org.example.Browser", .localizedName = "Browser"});
    SimDesktopWindow notes = desktop.openWindow(editor, {.title = "notes.txt"});
    SimDesktopWindow todo = desktop.openWindow(editor, {.title = "todo.txt", .frame = {{50, 60}, {400, 300}}});
    SimDesktopWindow page = desktop.openWindow(browser, {.title = "Start Page"});

    void SetUp() override
    {
        // A simulated application that answers slowly makes its caller wait; this turns such a
        // wait into time passing on the clock, which the timeout test then reads.
        desktop.setWaitHandler([this](Duration waited) { clock.elapse(waited); });
    }

    // The window numbers from front to back, including windows that are not on screen.
    std::vector<std::uint32_t> order() const
    {
        std::vector<std::uint32_t> numbers;
        for (const auto& window : desktop.windows())
            numbers.push_back(window.number);
        return numbers;
    }

    // The same front to back order, but read from the window server's list as a client would see
    // it, so minimised and hidden windows are missing. The numbers come out of JSON values, hence
    // the 64-bit integers.
    std::vector<std::int64_t> onScreenNumbers() const
    {
        std::vector<std::int64_t> numbers;
        const auto list = desktop.windowServer().copyWindowInfo(WindowListOptions::onScreenOnly);
        for (const auto& entry : list->asArray())
            numbers.push_back(entry.find(WindowListKey::number)->asInteger());
        return numbers;
    }

    std::optional<AccessibilityElement> focusedWindow(pid_t pid)
    {
        return readAttribute<AccessibilityElement>(ax, ax.applicationElement(pid), Attr::focusedWindow);
    }
};

TEST_F(SimDesktopModelTest, MinimisingThroughAccessibilityTakesTheWindowOffScreenAndMovesTheFocus)
{
    ASSERT_EQ(focusedWindow(editor), todo.element);
    EXPECT_EQ(ax.setAttributeValue(todo.element, Attr::minimized, true), AccessibilityError::success);

    EXPECT_EQ(onScreenNumbers(), (std::vector<std::int64_t>{page.number, notes.number}));
    EXPECT_EQ(readAttribute<bool>(ax, todo.element, Attr::minimized), true);
    EXPECT_EQ(focusedWindow(editor), notes.element);
    // Minimised windows stay among the application's windows.
    EXPECT_EQ(readAttribute<std::vector<AccessibilityElement>>(ax, ax.applicationElement(editor), Attr::windows),
              (std::vector{todo.element, notes.element}));

    // Restoring brings it back in front, with the focus.
    EXPECT_EQ(ax.setAttributeValue(todo.element, Attr::minimized, false), AccessibilityError::success);
    EXPECT_EQ(order(), (std::vector{todo.number, page.number, notes.number}));
    EXPECT_EQ(focusedWindow(editor), todo.element);
    // The attribute takes a boolean; a string is refused rather than converted.
    EXPECT_EQ(ax.setAttributeValue(todo.element, Attr::minimized, std::string("yes")),
              AccessibilityError::illegalArgument);
}

TEST_F(SimDesktopModelTest, RaisingPutsTheWindowFirstAndActivatingBringsTheApplicationsFocusForward)
{
    EXPECT_EQ(ax.performAction(notes.element, AccessibilityAction::raise), AccessibilityError::success);
    EXPECT_EQ(order(), (std::vector{notes.number, page.number, todo.number}));
    EXPECT_EQ(focusedWindow(editor), notes.element);
    // Asserted first, because the following lines dereference the optional.
    ASSERT_TRUE(desktop.workspace().frontmostApplication());
    EXPECT_EQ(desktop.workspace().frontmostApplication()->processIdentifier, editor)
        << "raising a window activates its application";

    desktop.activate(browser);
    EXPECT_EQ(desktop.workspace().frontmostApplication()->processIdentifier, browser);
    // Activating brings forward the application's focused window, here page, and leaves the others
    // in their relative order.
    EXPECT_EQ(order(), (std::vector{page.number, notes.number, todo.number}));
    // A window element can be raised but not pressed; an action it lacks is told apart from one
    // that failed.
    EXPECT_EQ(ax.performAction(notes.element, AccessibilityAction::press), AccessibilityError::actionUnsupported);
}

TEST_F(SimDesktopModelTest, FrameWritesMoveTheWindowUnlessTheApplicationIgnoresOrRefusesThem)
{
    // Position and size are two separate writes, each keeping the other half of the frame, so both
    // are needed to reach the frame expected below.
    EXPECT_EQ(ax.setAttributeValue(notes.element, Attr::position, AccessibilityPoint{10, 20}),
              AccessibilityError::success);
    EXPECT_EQ(ax.setAttributeValue(notes.element, Attr::size, AccessibilitySize{300, 200}),
              AccessibilityError::success);
    const AccessibilityFrame moved{{10, 20}, {300, 200}};
    // The same frame has to show in three places: the desktop's own model, the accessibility
    // attributes and the window server's list.
    EXPECT_EQ(desktop.window(notes.number)->frame, moved);
    EXPECT_EQ(readFrame(ax, notes.element), moved);
    const auto list = desktop.windowServer().copyWindowInfo(0);
    // The list runs from front to back and notes was opened first, so it is the last entry. This
    // holds only because frame writes do not raise a window.
    const auto& listed = list->asArray().back();
    EXPECT_EQ(*listed.find(WindowListKey::bounds),
              (json::Object{{"X", 10}, {"Y", 20}, {"Width", 300}, {"Height", 200}}));

    // An ignored write still reports success, while a refused one reports cannotComplete. In both
    // cases the frame stays as it was, so a caller learns the true outcome only by reading the
    // frame back.
    desktop.setFrameWrites(notes.number, SimFrameWrites::ignored);
    EXPECT_EQ(ax.setAttributeValue(notes.element, Attr::position, AccessibilityPoint{500, 500}),
              AccessibilityError::success);
    desktop.setFrameWrites(notes.number, SimFrameWrites::refused);
    EXPECT_EQ(ax.setAttributeValue(notes.element, Attr::size, AccessibilitySize{10, 10}),
              AccessibilityError::cannotComplete);
    EXPECT_EQ(desktop.window(notes.number)->frame, moved);
}

TEST_F(SimDesktopModelTest, QuittingAnApplicationTakesItsWindowsAway)
{
    desktop.quit(editor);
    EXPECT_EQ(order(), std::vector{page.number});
    // The two errors differ: an element of a window that went away is invalid, whereas the
    // application's element can still be formed from its process id but nobody answers for it.
    EXPECT_EQ(ax.attributeValue(notes.element, Attr::title).error(), AccessibilityError::invalidElement);
    EXPECT_EQ(ax.attributeValue(ax.applicationElement(editor), Attr::windows).error(),
              AccessibilityError::cannotComplete);
    ASSERT_EQ(desktop.workspace().runningApplications().size(), 1u);
    // Using a number that no longer belongs to a window is a mistake in the test itself, so the
    // simulation throws instead of returning an error.
    EXPECT_THROW(desktop.closeWindow(notes.number), std::invalid_argument);
}

TEST_F(SimDesktopModelTest, ASlowApplicationHoldsItsCallerUpToTheTimeoutOnTheClock)
{
    // The delay of 5 s is far beyond the 250 ms timeout, so each call gives up at the timeout: the
    // clock reads 250 ms after the first and 500 ms after the second. Reads and writes are held
    // alike.
    desktop.setResponseDelay(editor, 5s);
    const auto element = ax.applicationElement(editor);
    ax.setMessagingTimeout(element, 250ms);

    EXPECT_EQ(ax.attributeValue(element, Attr::windows).error(), AccessibilityError::cannotComplete);
    EXPECT_EQ(clock.uptime(), 250ms);
    EXPECT_EQ(ax.setAttributeValue(element, Attr::enhancedUserInterface, true), AccessibilityError::cannotComplete);
    EXPECT_EQ(clock.uptime(), 500ms);

    // Now the answer comes before the timeout, so the call succeeds and costs only the delay
    // itself: 500 + 100 = 600 ms.
    desktop.setResponseDelay(editor, 100ms);
    EXPECT_TRUE(ax.attributeValue(element, Attr::windows));
    EXPECT_EQ(clock.uptime(), 600ms);
    // The browser answers at once.
    EXPECT_TRUE(ax.attributeValue(ax.applicationElement(browser), Attr::windows));
    EXPECT_EQ(clock.uptime(), 600ms);
}

TEST_F(SimDesktopModelTest, WindowNumbersComeFromTheLookupAndTheAttributeOfNumberedWindowsOnly)
{
    // A window can exist without giving its number away. The lookup then answers noValue, while
    // the attribute is reported as unsupported, so code that tries both must expect two different
    // errors.
    const auto unnumbered = desktop.openWindow(editor, {.title = "scratch", .numbered = false});
    EXPECT_TRUE(ax.canLookUpWindowNumbers());
    EXPECT_EQ(ax.windowNumber(notes.element).optional(), notes.number);
    EXPECT_EQ(readAttribute<double>(ax, notes.element, Attr::windowNumber), notes.number);
    EXPECT_EQ(ax.windowNumber(unnumbered.element).error(), AccessibilityError::noValue);
    EXPECT_EQ(ax.attributeValue(unnumbered.element, Attr::windowNumber).error(),
              AccessibilityError::attributeUnsupported);
    // The system-wide element is no window at all, which makes the question itself wrong rather
    // than its answer empty.
    EXPECT_EQ(ax.windowNumber(ax.systemWideElement()).error(), AccessibilityError::illegalArgument);
}

TEST_F(SimDesktopModelTest, HidingAnApplicationTakesItsWindowsOffScreenUntilItIsActivated)
{
    EXPECT_TRUE(desktop.hide(editor));
    EXPECT_EQ(onScreenNumbers(), std::vector<std::int64_t>{page.number});
    EXPECT_TRUE(desktop.application(editor).isHidden);
    EXPECT_TRUE(desktop.workspace().runningApplications()[0].isHidden);
    EXPECT_FALSE(desktop.window(todo.number)->onScreen);
    EXPECT_FALSE(desktop.window(todo.number)->minimized);

    EXPECT_TRUE(desktop.activate(editor));
    EXPECT_EQ(onScreenNumbers(), (std::vector<std::int64_t>{todo.number, page.number, notes.number}));
    EXPECT_FALSE(desktop.application(editor).isHidden);
    // Copied while the browser still runs, so the same description can be passed again once it has
    // quit. The second terminate() and the hide() then return false instead of throwing.
    const RunningApplication browserApplication = desktop.application(browser);
    EXPECT_TRUE(desktop.terminate(browserApplication));
    EXPECT_FALSE(desktop.terminate(browserApplication));
    EXPECT_FALSE(desktop.hide(browser));
}

TEST_F(SimDesktopModelTest, StartingByBundleIdentifierLaunchesOrReopensAndRecordsTheArguments)
{
    // The second value is the title of the window a fresh launch opens. The editor's "Untitled"
    // therefore must not appear below, since the editor already runs.
    desktop.install({{.bundleIdentifier = "org.example.Terminal", .localizedName = "Terminal"}, "shell"});
    desktop.install({{.bundleIdentifier = "org.example.Editor"}, "Untitled"});
    EXPECT_FALSE(desktop.applicationWithBundleIdentifier("org.example.Missing"));
    const auto terminal = desktop.applicationWithBundleIdentifier("org.example.Terminal");
    ASSERT_TRUE(terminal);
    std::vector<std::optional<std::string>> errors;
    // Collects one entry per request, with an empty optional for success. No queue is run before
    // the entries are checked, so the simulation has to answer within the call.
    auto note = [&](std::optional<std::string> error) { errors.push_back(std::move(error)); };

    // The second argument holds spaces and a semicolon to show that arguments are passed on as
    // they are, with no shell splitting them.
    desktop.openApplication(*terminal, {"--title", "a b; c"}, note);
    EXPECT_EQ(desktop.windows().front().title, "shell");
    EXPECT_EQ(desktop.workspace().frontmostApplication()->bundleIdentifier, "org.example.Terminal");

    // The editor runs with windows on screen: reopening only activates it.
    desktop.openApplication(*desktop.applicationWithBundleIdentifier("org.example.Editor"), {}, note);
    // Three windows from the fixture and the terminal's "shell" make four; reopening the editor
    // added none.
    EXPECT_EQ(desktop.windows().size(), 4u);
    EXPECT_EQ(desktop.windows().front().title, "todo.txt");
    desktop.openApplication({"org.example.Missing", "/nowhere"}, {}, note);

    // The last field is true where a running application was reopened. The application that is not
    // installed leaves an error but no entry here.
    EXPECT_EQ(desktop.launches(), (std::vector<SimLaunch>{{"org.example.Terminal", {"--title", "a b; c"}, false},
                                                          {"org.example.Editor", {}, true}}));
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_FALSE(errors[0] || errors[1]);
    EXPECT_TRUE(errors[2]);
}

TEST_F(SimDesktopModelTest, MenusBuiltWhenOpenedAppearOnceTheirMenuBarEntryIsPressed)
{
    // The final true makes the menus be built on opening, so the entry has no children until it is
    // pressed.
    desktop.setMenuBar(editor, {{.title = "File", .items = {{.title = "New"}, {.title = "Print", .enabled = false}}}},
                       true);
    const auto bar = readAttribute<AccessibilityElement>(ax, ax.applicationElement(editor), Attr::menuBar);
    ASSERT_TRUE(bar);
    const auto entries = readAttribute<std::vector<AccessibilityElement>>(ax, *bar, Attr::children);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(readAttribute<std::string>(ax, entries->at(0), Attr::role), "AXMenuBarItem");
    EXPECT_TRUE(readAttribute<std::vector<AccessibilityElement>>(ax, entries->at(0), Attr::children)->empty());

    EXPECT_EQ(ax.performAction(entries->at(0), AccessibilityAction::press), AccessibilityError::success);
    // The children must be read again after the press, and there is one more level than the titles
    // suggest: the entry holds a menu, and the menu holds the items.
    const auto menu = readAttribute<std::vector<AccessibilityElement>>(ax, entries->at(0), Attr::children)->at(0);
    const auto items = *readAttribute<std::vector<AccessibilityElement>>(ax, menu, Attr::children);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(ax.performAction(items[0], AccessibilityAction::press), AccessibilityError::success);
    EXPECT_EQ(ax.performAction(items[1], AccessibilityAction::press), AccessibilityError::cannotComplete);
    // Items are recorded by their path of titles. Only "New" is listed, because pressing the
    // disabled "Print" failed.
    EXPECT_EQ(desktop.pressedMenuItems(editor), (std::vector<std::vector<std::string>>{{"File", "New"}}));
}

TEST_F(SimDesktopModelTest, PressingTheCloseButtonClosesTheWindow)
{
    const auto button = readAttribute<AccessibilityElement>(ax, notes.element, Attr::closeButton);
    ASSERT_TRUE(button);
    EXPECT_EQ(ax.performAction(*button, AccessibilityAction::press), AccessibilityError::success);
    EXPECT_FALSE(desktop.window(notes.number));
    // The button belongs to its window and goes with it, so an element kept from before the
    // closing is no longer valid.
    EXPECT_EQ(ax.performAction(*button, AccessibilityAction::press), AccessibilityError::invalidElement);
}

} // namespace
} // namespace platform
