// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include "Platform/Accessibility/AccessibilityNames.h"
#include "Platform/Accessibility/AccessibilityReads.h"
#include "Platform/Desktop/x11/X11Desktop.h"
#include "Platform/Desktop/x11/X11ProcessTrust.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include <unistd.h>

namespace platform {
namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Rect;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionOptions;
using Attribute = AccessibilityAttribute;

// Puts a rectangle from the session's own view of the display into the type the Accessibility
// reads return, so the two can be compared with ==. The braces nest as origin, then size: {40, 60,
// 500, 350} becomes {{40, 60}, {500, 350}}.
AccessibilityFrame frameOf(const X11Rect& rect)
{
    return {{static_cast<double>(rect.x), static_cast<double>(rect.y)},
            {static_cast<double>(rect.width), static_cast<double>(rect.height)}};
}

// The X11 Accessibility backend on Xvfb with openbox and the accessibility
// bus, asked about our Qt window client.
class X11AccessibilityTest : public ::testing::Test {
protected:
    // The session has to exist before the desktop, which is built from its display and bus
    // address. A skip returns from here with both members empty; the test body then does not run,
    // but TearDown still does, and resetting an empty pointer does nothing.
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        X11SessionOptions options;
        // Set before the session is made, since the options are handed over on construction. The
        // menu bar tests depend on this bus.
        options.accessibilityBus = true;
        session_.emplace(options);
        desktop_ = std::make_unique<X11Desktop>(session_->display(),
                                                std::make_shared<X11ProcessTrust>(session_->display()),
                                                session_->sessionBusAddress());
    }

    // Lets go of the desktop while the session it is connected to still exists. Observers and
    // elements that a test body held as locals have been destroyed by then.
    void TearDown() override { desktop_.reset(); }

    // What a test needs to address a started client: the pid for its application element, the
    // window id for comparison with the display's state. The process pointer does not own; it
    // refers to the object that startWindowClient returned by reference.
    struct Client {
        pid_t pid = 0;
        xcb_window_t window = XCB_WINDOW_NONE;
        tervalin::testing::SessionProcess* process = nullptr;
    };

    // Starts a client and returns once its window is listed and active, so clients started one
    // after another end with the last one in front. The class name is also the stem of the title:
    // "Painter" gives "Painter window". Entries in extra follow the fixed arguments. The checks
    // are EXPECTs because a fatal gtest assertion cannot be used in a function that returns a
    // value.
    Client startClient(const std::string& className, std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments{"--class", className, "--window-title", className + " window"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        auto& process = session_->startWindowClient(arguments, className);
        const auto window = session_->waitForClient(className);
        EXPECT_TRUE(window.has_value()) << session_->logs();
        // Placed: the window manager has given it its frame and the focus.
        EXPECT_TRUE(session_->waitForActiveClass(className));
        // If no window turned up, the failure is already recorded and the test goes on with
        // XCB_WINDOW_NONE in place of an id.
        return {process.pid(), window.value_or(XCB_WINDOW_NONE), &process};
    }

    // openbox lists a new window before it maps it and gives it WM_STATE,
    // at first below the others, and raises and focuses it afterwards: a
    // client's windows have settled once the one it opened last is active.
    bool waitUntilActive(const std::string& title)
    {
        // The active window is looked up afresh on each try and may be missing for a moment, which
        // counts as "not yet" and not as a failure.
        return eventually([&] {
            const auto active = session_->state().activeWindow();
            return active && session_->state().title(*active) == title;
        });
    }

    Accessibility& accessibility() { return desktop_->accessibility(); }

    // How long a write may wait for the window manager to carry it out, and
    // a read for an application to answer on the accessibility bus: far
    // longer than either takes on a busy machine, and a write ends as soon as
    // it has landed.
    static constexpr auto answerLimit = seconds(30);

    // Turns a failed read into an empty list, which suits polling: an application that cannot
    // answer yet looks like one without windows. A test that cares about the error itself has to
    // call attributeValue directly.
    std::vector<AccessibilityElement> windowsOf(pid_t pid)
    {
        return readAttribute<std::vector<AccessibilityElement>>(accessibility(), accessibility().applicationElement(pid),
                                                                Attribute::windows)
            .value_or(std::vector<AccessibilityElement>{});
    }

    // Polls until the application has exactly one window and returns that element. It throws where
    // it cannot use ASSERT: gtest reports the exception as a failure and ends the test body, so no
    // caller goes on with a window that is not there.
    AccessibilityElement onlyWindowOf(pid_t pid)
    {
        std::vector<AccessibilityElement> windows;
        // The predicate stores each list it reads, so the size check and front() below work on the
        // last list polled and not on a new read that might differ.
        eventually([&] { return (windows = windowsOf(pid)).size() == 1; });
        if (windows.size() != 1)
            throw std::runtime_error("expected one window, got " + std::to_string(windows.size()));
        return windows.front();
    }

    // Declared before the desktop, so that it is destroyed after it. It is optional because a
    // session may be made only once the skip check in SetUp has passed.
    std::optional<X11Session> session_;
    std::unique_ptr<X11Desktop> desktop_;
};

TEST_F(X11AccessibilityTest, AWindowIsItsClientWithTheFrameTheUserSeesAndItsIdForANumber)
{
    // With two windows the client opens "Painter window" and then "Painter window 2". The checks
    // below expect the id that startClient found to belong to the first of them.
    const auto client = startClient("Painter", {"--windows", "2", "--position", "100,120", "--size", "400x300"});
    ASSERT_TRUE(waitUntilActive("Painter window 2")) << session_->logs();
    // The list that showed both windows, not a later read of it.
    std::vector<AccessibilityElement> windows;
    ASSERT_TRUE(eventually([&] { return (windows = windowsOf(client.pid)).size() == 2; }));
    // The topmost first: the window opened last.
    EXPECT_EQ(readAttribute<std::string>(accessibility(), windows[0], Attribute::title), "Painter window 2");
    EXPECT_EQ(readAttribute<std::string>(accessibility(), windows[1], Attribute::title), "Painter window");

    const auto& window = windows[1];
    // The number is the X window id, asked for in two ways: by the dedicated call and as a numeric
    // attribute. The attribute comes as a double, which holds any 32-bit id exactly, so comparing
    // for equality is sound.
    EXPECT_EQ(accessibility().windowNumber(window).optional(), client.window);
    EXPECT_EQ(readAttribute<double>(accessibility(), window, Attribute::windowNumber), client.window);
    EXPECT_EQ(readAttribute<std::string>(accessibility(), window, Attribute::role), "AXWindow");
    EXPECT_EQ(readAttribute<bool>(accessibility(), window, Attribute::minimized), false);
    // The application element on the right is made anew, so this also requires that elements
    // compare by what they stand for and not by which call produced them.
    EXPECT_EQ(readAttribute<AccessibilityElement>(accessibility(), window, Attribute::parent),
              accessibility().applicationElement(client.pid));
    std::optional<X11Rect> frame;
    // Frame and attribute come from two separate reads, and the window could still be moving
    // between them. Both are therefore read again on each try until they agree, and the last frame
    // is kept for the message and the checks below.
    EXPECT_TRUE(eventually([&] {
        frame = session_->state().frameGeometry(client.window);
        return frame && readFrame(accessibility(), window) == frameOf(*frame);
    })) << ::testing::PrintToString(frame);
    ASSERT_TRUE(frame.has_value());
    // Tells the frame from the client's own area: the frame is the taller one, so a backend that
    // returned the bare client area would not have matched above.
    EXPECT_GT(frame->height, session_->state().geometry(client.window).value_or(X11Rect{}).height)
        << "decorations included";

    // The window opened last gets the focus.
    EXPECT_TRUE(eventually([&] {
        return readAttribute<AccessibilityElement>(accessibility(), accessibility().applicationElement(client.pid),
                                                   Attribute::focusedWindow) == windows[0];
    }));
}

// Nothing in this test polls after a write. Each read follows its write at once, which holds only
// if the setter waits for the window manager before it returns.
TEST_F(X11AccessibilityTest, AFrameWriteHasLandedWhenItReturns)
{
    const auto client = startClient("Painter", {"--position", "50,50"});
    const auto window = onlyWindowOf(client.pid);
    // The limit is set on the window element, the one the writes below go to. It bounds the wait
    // for the window manager and is not a fixed delay.
    accessibility().setMessagingTimeout(window, answerLimit);

    // The size written is that of the whole frame with its decorations, not of the client area:
    // the last check finds the same 500 by 350 in the frame geometry.
    EXPECT_EQ(accessibility().setAttributeValue(window, Attribute::size, AccessibilitySize{500, 350}),
              AccessibilityError::success);
    EXPECT_EQ(readAttribute<AccessibilitySize>(accessibility(), window, Attribute::size), (AccessibilitySize{500, 350}));
    EXPECT_EQ(accessibility().setAttributeValue(window, Attribute::position, AccessibilityPoint{40, 60}),
              AccessibilityError::success);
    EXPECT_EQ(readFrame(accessibility(), window), (AccessibilityFrame{{40, 60}, {500, 350}}));
    // Asks the display without going through Accessibility, so values that the backend merely
    // remembered from the writes would not pass.
    EXPECT_EQ(session_->state().frameGeometry(client.window), (X11Rect{40, 60, 500, 350}));
}

// The client is opened at 500x400 with a minimum of 400x300 and then asked for 200x150, which it
// may not take. The write has to succeed all the same, with the window held at its minimum.
TEST_F(X11AccessibilityTest, AWindowKeepsItsSizeLimitsAndItsCornerAndTheWriteEndsOnceItSettles)
{
    const auto client = startClient("Painter", {"--min-size", "400x300", "--size", "500x400"});
    const auto window = onlyWindowOf(client.pid);
    accessibility().setMessagingTimeout(window, answerLimit);
    // The limits apply to the client area while Accessibility speaks of the frame, so the
    // difference is measured here instead of assumed. With an area of 500x400 and a frame of, say,
    // 502x422, the decorations take 2 and 22, and the smallest frame to expect is 402x322.
    const auto area = session_->state().geometry(client.window);
    const auto frame = session_->state().frameGeometry(client.window);
    ASSERT_TRUE(area && frame);
    // Read before any resize, as the reference for the check that shrinking leaves the top left
    // corner where it was.
    const auto corner = readAttribute<AccessibilityPoint>(accessibility(), window, Attribute::position);
    ASSERT_TRUE(corner.has_value());
    const double decorationWidth = frame->width - area->width;
    const double decorationHeight = frame->height - area->height;

    // Asked again at its smallest, the window does not change at all.
    for (const auto* when : {"from a larger size", "at its smallest already"}) {
        // Both rounds run the same lines; the trace tells in a failure message which of them it
        // was.
        SCOPED_TRACE(when);
        const auto started = std::chrono::steady_clock::now();
        // Success here means that the window manager has dealt with the request, not that the size
        // asked for was reached. In the second round the window is at its minimum already, so a
        // write that waited for a change of geometry would run into its limit.
        EXPECT_EQ(accessibility().setAttributeValue(window, Attribute::size, AccessibilitySize{200, 150}),
                  AccessibilityError::success);
        // Its promise: done once the window settled, before its time limit.
        EXPECT_LT(std::chrono::steady_clock::now() - started, answerLimit) << "it waited out its time limit";
        EXPECT_EQ(readAttribute<AccessibilitySize>(accessibility(), window, Attribute::size),
                  (AccessibilitySize{400 + decorationWidth, 300 + decorationHeight}));
        EXPECT_EQ(readAttribute<AccessibilityPoint>(accessibility(), window, Attribute::position), corner);
    }
}

// One client sets both limits and the other none. The limited one must report its own numbers plus
// the decorations, measured as frame minus client area, because a caller compares them with frame
// sizes.
TEST_F(X11AccessibilityTest, SizeLimitsAreTheApplicationsWithTheDecorationsAroundThem)
{
    const auto limited = startClient("Limited", {"--min-size", "400x300", "--max-size", "900x700"});
    const auto free = startClient("Free");
    const auto window = onlyWindowOf(limited.pid);
    const auto area = session_->state().geometry(limited.window);
    const auto frame = session_->state().frameGeometry(limited.window);
    ASSERT_TRUE(area && frame);
    const double decorationWidth = frame->width - area->width;
    const double decorationHeight = frame->height - area->height;
    EXPECT_EQ(readAttribute<AccessibilitySize>(accessibility(), window, Attribute::minimumSize),
              (AccessibilitySize{400 + decorationWidth, 300 + decorationHeight}));
    EXPECT_EQ(readAttribute<AccessibilitySize>(accessibility(), window, Attribute::maximumSize),
              (AccessibilitySize{900 + decorationWidth, 700 + decorationHeight}));
    // Qt's own smallest size is no limit the user would notice; no largest.
    EXPECT_EQ(accessibility().attributeValue(onlyWindowOf(free.pid), Attribute::maximumSize).error(),
              AccessibilityError::attributeUnsupported);
}

TEST_F(X11AccessibilityTest, ObserversHearOfMovesResizesAndTheFocusMovingUntilTheyGo)
{
    const auto client = startClient("Painter", {"--windows", "2", "--position", "40,40"});
    ASSERT_TRUE(waitUntilActive("Painter window 2")) << session_->logs();
    // The list that showed both windows, not a later read of it.
    std::vector<AccessibilityElement> windows;
    ASSERT_TRUE(eventually([&] { return (windows = windowsOf(client.pid)).size() == 2; }));
    // Handlers of both observers run on this queue and not on the test's thread. Whatever they
    // share with the test, the list and the counter below, is therefore touched only under the
    // mutex.
    auto queue = std::make_shared<SerialQueueThread>("observer-test");
    std::mutex mutex;
    // Pairs the window's number with the notification's name. The number is empty if the window
    // could not be numbered when the handler ran.
    std::vector<std::pair<std::optional<std::uint32_t>, std::string>> heard;
    // The handler captures the mutex and the list by reference, so it must not run after this
    // function has left them behind; the end of the test sees to that.
    auto made = accessibility().createObserver(client.pid, queue, [&](const AccessibilityElement& element,
                                                                      const std::string& notification) {
        std::lock_guard lock(mutex);
        heard.emplace_back(accessibility().windowNumber(element).optional(), notification);
    });
    ASSERT_TRUE(made.ok());
    auto observer = std::move(made).value();
    const auto app = accessibility().applicationElement(client.pid);
    for (const auto name : {AccessibilityNotification::windowMoved, AccessibilityNotification::windowResized,
                            AccessibilityNotification::focusedWindowChanged})
        EXPECT_EQ(observer->addNotification(app, name), AccessibilityError::success);
    // An observer belongs to the process it was created for. The test's own pid is a real process
    // but another one, so the element is refused.
    EXPECT_EQ(observer->addNotification(accessibility().applicationElement(::getpid()),
                                        AccessibilityNotification::windowMoved),
              AccessibilityError::illegalArgument);
    // A second observer, made after the first, hears each move after it: once
    // it has heard one, the first has heard it or never will.
    std::size_t movesOfSentinel = 0;
    // Counts moves without noting the window, since it only has to show that a later move has been
    // delivered. It uses the same queue as the first observer, so their handlers run one after
    // another.
    auto madeSentinel = accessibility().createObserver(client.pid, queue, [&](const AccessibilityElement&,
                                                                              const std::string&) {
        std::lock_guard lock(mutex);
        ++movesOfSentinel;
    });
    ASSERT_TRUE(madeSentinel.ok());
    auto sentinel = std::move(madeSentinel).value();
    EXPECT_EQ(sentinel->addNotification(app, AccessibilityNotification::windowMoved), AccessibilityError::success);
    // Searches everything heard so far, so further notifications, repeats or another order in
    // between do no harm. A match can also come from an earlier step, which is why each step waits
    // for a different name.
    auto heardOf = [&](std::optional<std::uint32_t> window, const std::string& name) {
        return eventually([&] {
            std::lock_guard lock(mutex);
            return std::find(heard.begin(), heard.end(), std::pair{window, name}) != heard.end();
        });
    };
    auto sentinelMoves = [&] {
        std::lock_guard lock(mutex);
        return movesOfSentinel;
    };

    // The lower window, opened first and without the focus. Raising it later really moves the
    // focus, whereas raising windows[0], which has it already, need not cause a notification.
    const auto second = windows[1];
    const auto secondNumber = accessibility().windowNumber(second).optional();
    accessibility().setMessagingTimeout(second, answerLimit);
    accessibility().setAttributeValue(second, Attribute::position, AccessibilityPoint{300, 200});
    EXPECT_TRUE(heardOf(secondNumber, "AXWindowMoved"));
    accessibility().setAttributeValue(second, Attribute::size, AccessibilitySize{500, 400});
    EXPECT_TRUE(heardOf(secondNumber, "AXWindowResized"));
    accessibility().performAction(second, AccessibilityAction::raise);
    EXPECT_TRUE(heardOf(secondNumber, "AXFocusedWindowChanged"));

    // The order matters: first the observer goes, then the list is emptied, so that what is found
    // in it later can be held against an observer that is gone.
    observer.reset();
    {
        std::lock_guard lock(mutex);
        heard.clear();
    }
    // Taken before the move, so that the wait below needs a notification newer than this count. A
    // greater number is enough, because one write may be heard as several moves.
    const auto movesBefore = sentinelMoves();
    // Differs from the position written before, {300, 200}, so the window has to move and the
    // sentinel has something to hear.
    accessibility().setAttributeValue(second, Attribute::position, AccessibilityPoint{20, 20});
    ASSERT_TRUE(eventually([&] { return sentinelMoves() > movesBefore; }));
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(heard.empty()) << "an observer that went hears nothing, but heard "
                                   << ::testing::PrintToString(heard);
    }
    // Zero names no single process, so creation itself fails and there is no observer to keep.
    EXPECT_EQ(accessibility().createObserver(0, queue, [](const AccessibilityElement&, const std::string&) {}).error(),
              AccessibilityError::illegalArgument);
    // A handler may be running still: none is once a call queued now has run.
    sentinel.reset();
    // The queue is serial, so this empty call runs only after the handlers queued before it.
    // Without the wait one of them could still use the mutex, the list or the counter after they
    // are destroyed at the closing brace.
    queue->sync([] {});
}

TEST_F(X11AccessibilityTest, MinimisingAndRestoringChangeTheWindowManagersStateBeforeTheyReturn)
{
    const auto client = startClient("Painter");
    const auto window = onlyWindowOf(client.pid);
    accessibility().setMessagingTimeout(window, answerLimit);
    // Looks for the state in what the window manager has set on the window, independently of the
    // minimized attribute. It is not polled, because the write must not return before the state
    // has changed.
    auto hidden = [&] {
        const auto states = session_->state().wmState(client.window);
        return std::find(states.begin(), states.end(), "_NET_WM_STATE_HIDDEN") != states.end();
    };

    EXPECT_EQ(accessibility().setAttributeValue(window, Attribute::minimized, true), AccessibilityError::success);
    EXPECT_TRUE(hidden());
    EXPECT_EQ(readAttribute<bool>(accessibility(), window, Attribute::minimized), true);
    EXPECT_EQ(accessibility().setAttributeValue(window, Attribute::minimized, false), AccessibilityError::success);
    EXPECT_FALSE(hidden());
    // The focus follows the window manager's own time.
    EXPECT_TRUE(eventually([&] { return session_->state().activeWindow() == client.window; }));
}

// The second client is started last and startClient waits until it is active, so the first one is
// in the background and raising it has a visible effect.
TEST_F(X11AccessibilityTest, RaisingActivatesTheWindowAndItsCloseButtonClosesIt)
{
    const auto first = startClient("First");
    const auto second = startClient("Second");
    const auto window = onlyWindowOf(first.pid);
    accessibility().setMessagingTimeout(window, answerLimit);

    EXPECT_EQ(accessibility().performAction(window, AccessibilityAction::raise), AccessibilityError::success);
    EXPECT_TRUE(eventually([&] { return session_->state().activeWindow() == first.window; }));
    // The close button is an element of its own, reached through the window. The press goes to the
    // button, while raise goes to the window.
    const auto button = readAttribute<AccessibilityElement>(accessibility(), window, Attribute::closeButton);
    ASSERT_TRUE(button.has_value());
    EXPECT_EQ(readAttribute<std::string>(accessibility(), *button, Attribute::role), "AXButton");
    EXPECT_EQ(accessibility().performAction(*button, AccessibilityAction::press), AccessibilityError::success);
    // Compares the whole list, so it shows both that the first window is gone and that the second
    // one was left alone. Closing is polled, since the press returning is not taken to mean that
    // the client has finished.
    EXPECT_TRUE(eventually([&] {
        const auto clients = session_->state().clientList();
        return clients == std::vector<xcb_window_t>{second.window};
    }));
}

// The window element is fetched while the client lives and used after its end. A stale element has
// to fail in the same way for reads, writes, actions and its number.
TEST_F(X11AccessibilityTest, AWindowThatWentIsAnInvalidElementAndItsApplicationCannotAnswer)
{
    const auto client = startClient("Painter");
    const auto window = onlyWindowOf(client.pid);
    client.process->kill();
    // Waits for the window manager to drop the window too. Killing the process alone does not mean
    // that the client list is up to date.
    ASSERT_TRUE(eventually([&] { return session_->state().clientList().empty(); }));

    EXPECT_EQ(accessibility().attributeValue(window, Attribute::title).error(), AccessibilityError::invalidElement);
    EXPECT_EQ(accessibility().setAttributeValue(window, Attribute::position, AccessibilityPoint{1, 1}),
              AccessibilityError::invalidElement);
    EXPECT_EQ(accessibility().performAction(window, AccessibilityAction::raise), AccessibilityError::invalidElement);
    EXPECT_EQ(accessibility().windowNumber(window).error(), AccessibilityError::invalidElement);
    // Asked directly, since windowsOf would turn this error into an empty list. The error differs
    // from the window's: the application element is still well formed, but there is nobody to
    // answer for it.
    EXPECT_EQ(accessibility().attributeValue(accessibility().applicationElement(client.pid), Attribute::windows).error(),
              AccessibilityError::cannotComplete);
}

TEST_F(X11AccessibilityTest, MenuBarsComeFromTheAccessibilityBusWithTheirItemsAndStates)
{
    const auto client = startClient("Painter");
    const auto app = accessibility().applicationElement(client.pid);
    // Set on the application element, the one the menu bar is asked of.
    accessibility().setMessagingTimeout(app, answerLimit);
    std::optional<AccessibilityElement> bar;
    // The menu bar may reach the bus later than the window reaches the display, so an active
    // window is no sign that it can be read yet. The predicate keeps the element for the checks
    // that follow.
    ASSERT_TRUE(eventually([&] {
        return (bar = readAttribute<AccessibilityElement>(accessibility(), app, Attribute::menuBar)).has_value();
    })) << session_->logs();
    EXPECT_EQ(readAttribute<std::string>(accessibility(), *bar, Attribute::role), "AXMenuBar");

    // The levels run from the bar to its titles, from a title to a single AXMenu, and from that to
    // the items. The menu in between is a level of its own, so the children of "File" are not the
    // items themselves.
    const auto tops = readAttribute<std::vector<AccessibilityElement>>(accessibility(), *bar, Attribute::children);
    ASSERT_TRUE(tops && tops->size() == 2);
    EXPECT_EQ(readAttribute<std::string>(accessibility(), (*tops)[0], Attribute::title), "File");
    EXPECT_EQ(readAttribute<std::string>(accessibility(), (*tops)[0], Attribute::role), "AXMenuBarItem");
    EXPECT_EQ(readAttribute<std::string>(accessibility(), (*tops)[1], Attribute::title), "Window");

    const auto menus = readAttribute<std::vector<AccessibilityElement>>(accessibility(), (*tops)[0], Attribute::children);
    ASSERT_TRUE(menus && menus->size() == 1);
    EXPECT_EQ(readAttribute<std::string>(accessibility(), menus->front(), Attribute::role), "AXMenu");
    const auto items = readAttribute<std::vector<AccessibilityElement>>(accessibility(), menus->front(), Attribute::children);
    ASSERT_TRUE(items.has_value());
    // All items are gathered first and compared as one list, so a missing, additional or reordered
    // item fails with the complete contents in the message. A title or role that cannot be read
    // shows up there as "?".
    std::vector<std::tuple<std::string, std::string, bool>> seen;
    for (const auto& item : *items)
        seen.emplace_back(readAttribute<std::string>(accessibility(), item, Attribute::title).value_or("?"),
                          readAttribute<std::string>(accessibility(), item, Attribute::role).value_or("?"),
                          readAttribute<bool>(accessibility(), item, Attribute::enabled).value_or(false));
    EXPECT_EQ(seen, (std::vector<std::tuple<std::string, std::string, bool>>{{"New Window", "AXMenuItem", true},
                                                                            {"Open…", "AXMenuItem", true},
                                                                            {"Print…", "AXMenuItem", false},
                                                                            {"Close Window", "AXMenuItem", true}}));
}

TEST_F(X11AccessibilityTest, AnApplicationThatStoppedAnsweringCostsNoMoreThanTheTimeout)
{
    const auto client = startClient("Painter");
    const auto app = accessibility().applicationElement(client.pid);
    accessibility().setMessagingTimeout(app, answerLimit);
    // Shows that the menu bar can be read while the client runs. Without this the failure after
    // the pause might only mean that the bar had not appeared yet.
    ASSERT_TRUE(eventually([&] { return readAttribute<AccessibilityElement>(accessibility(), app, Attribute::menuBar).has_value(); }));

    client.process->pause();
    // Its own timeout, which a busy machine adds little to, and not the
    // default one, five seconds longer.
    accessibility().setMessagingTimeout(app, seconds(1));
    const auto started = std::chrono::steady_clock::now();
    // Any error will do; what counts is that the call gives up in time.
    EXPECT_FALSE(accessibility().attributeValue(app, Attribute::menuBar).ok());
    EXPECT_LT(std::chrono::steady_clock::now() - started, Accessibility::defaultMessagingTimeout);
    // Its windows are the window manager's to tell, and it answers.
    EXPECT_EQ(windowsOf(client.pid).size(), 1u);
    // Only non-fatal checks stand between the pause and this line, so it is reached even when they
    // fail. An ASSERT among them would return early and leave the client stopped.
    client.process->resume();
}

TEST_F(X11AccessibilityTest, AClientWithoutAMenuBarOnTheBusHasNone)
{
    // A plain X client, not our Qt one, so it goes through startClient of the session. Its window
    // class is "XLogo", spelled differently from the command.
    const pid_t logo = session_->startClient({"xlogo"}).pid();
    ASSERT_TRUE(session_->waitForClient("XLogo"));
    const auto app = accessibility().applicationElement(logo);
    accessibility().setMessagingTimeout(app, answerLimit);
    // noValue says that the application has no menu bar, which is an answer, unlike the failure of
    // one that does not reply. Its windows are still found, as they do not depend on the bus.
    EXPECT_EQ(accessibility().attributeValue(app, Attribute::menuBar).error(), AccessibilityError::noValue);
    EXPECT_EQ(windowsOf(logo).size(), 1u);
}

// The two windows lie apart: Back starts at 0,0 and is 300 wide, Front starts at 400,300. A point
// in Back is thus covered by nothing, and finding it shows that the position decides and not the
// focus.
TEST_F(X11AccessibilityTest, TheDesktopNamesTheFrontmostApplicationAndTheWindowUnderAPoint)
{
    const auto back = startClient("Back", {"--position", "0,0", "--size", "300x200"});
    const auto front = startClient("Front", {"--position", "400,300", "--size", "300x200"});
    const auto desktop = accessibility().systemWideElement();
    EXPECT_EQ(readAttribute<AccessibilityElement>(accessibility(), desktop, Attribute::focusedApplication),
              accessibility().applicationElement(front.pid));
    const auto frame = session_->state().frameGeometry(back.window);
    ASSERT_TRUE(frame.has_value());
    // The point is offset from the corner of the measured frame, 20 across and 40 down, so it
    // stays within the window wherever the window manager has put it.
    const auto hit = accessibility().elementAtPosition(desktop, static_cast<float>(frame->x + 20),
                                                       static_cast<float>(frame->y + 40));
    ASSERT_TRUE(hit.ok());
    EXPECT_EQ(accessibility().windowNumber(*hit).optional(), back.window);
    EXPECT_EQ(accessibility().processIdentifier(*hit).optional(), back.pid);
    // Far to the right of and below both windows: Front's requested area ends near 700,500. With
    // no window there, the result is an error and not an element for the desktop.
    EXPECT_EQ(accessibility().elementAtPosition(desktop, 1270, 790).error(), AccessibilityError::noValue);
}

} // namespace
} // namespace platform
