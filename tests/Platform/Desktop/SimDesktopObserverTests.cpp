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
using Note = AccessibilityNotification;

// One heard notification: which window (by title, or "app") and what.
struct Heard {
    std::string element;
    std::string notification;
    bool operator==(const Heard&) const = default;
};

void PrintTo(const Heard& heard, std::ostream* out) { *out << heard.element << ":" << heard.notification; }

// An editor with a "notes" window that cannot be narrower than 500 or wider
// than 1000 points, nor lower than 300, and a "todo" window in front of it;
// a browser with one window.
class SimDesktopObserverTest : public ::testing::Test {
protected:
    VirtualScheduler scheduler;
    // Kept apart from the desktop that shares it, so a test can withdraw the trust while the
    // desktop runs.
    std::shared_ptr<SimProcessTrust> trust = std::make_shared<SimProcessTrust>(true, true);
    SimDesktop desktop{trust};
    Accessibility& ax = desktop.accessibility();

    pid_t editor = desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    pid_t browser = desktop.launch({.bundleIdentifier = "org.example.Browser", .localizedName = "Browser"});
    SimDesktopWindow notes = desktop.openWindow(editor, {.title = "notes",
                                                         .frame = {{100, 100}, {600, 400}},
                                                         .minimumSize = AccessibilitySize{500, 300},
                                                         .maximumSize = AccessibilitySize{1000, 0}});
    SimDesktopWindow todo = desktop.openWindow(editor, {.title = "todo"});
    SimDesktopWindow page = desktop.openWindow(browser, {.title = "page"});

    // Grows only while the scheduler runs the main queue, so a test has to call runUntilIdle()
    // before it looks here.
    std::vector<Heard> heard;

    // Subscribes on the application's element, which covers all of its windows. The caller must
    // keep the returned pointer, as the observer ends when the last owner lets go of it.
    std::shared_ptr<AccessibilityObserver> observe(pid_t pid, std::vector<std::string_view> notifications)
    {
        auto observer = ax.createObserver(pid, scheduler.mainQueue(),
                                          [this](const AccessibilityElement& element, const std::string& name) {
                                              heard.push_back({nameOf(element), name});
                                          });
        EXPECT_TRUE(observer);
        for (auto notification : notifications)
            EXPECT_EQ((*observer)->addNotification(ax.applicationElement(pid), notification),
                      AccessibilityError::success);
        return *observer;
    }

    // Looks among the windows open at the moment of delivery, not of the change. The application's
    // own element comes out as "app", and so does a window closed before the queue ran.
    std::string nameOf(const AccessibilityElement& element)
    {
        for (const auto& window : desktop.windows()) {
            if (desktop.windowElement(window.number) == element)
                return window.title;
        }
        return "app";
    }
};

TEST_F(SimDesktopObserverTest, AnApplicationAnnouncesMovesResizesAndFocusOnTheObserversQueue)
{
    auto observer = observe(editor, {Note::windowMoved, Note::windowResized, Note::focusedWindowChanged});

    EXPECT_EQ(ax.setAttributeValue(todo.element, Attr::position, AccessibilityPoint{10, 20}),
              AccessibilityError::success);
    // The origin stays and only the width goes from 600 to 640, so this must announce a resize and
    // no move.
    desktop.moveWindow(notes.number, {{100, 100}, {640, 400}});
    desktop.raiseWindow(notes.number);
    // The browser's windows are not the editor's business.
    desktop.moveWindow(page.number, {{0, 0}, {300, 300}});
    // Nothing arrives before the queue runs.
    EXPECT_TRUE(heard.empty());
    scheduler.runUntilIdle();

    EXPECT_EQ(heard, (std::vector<Heard>{{"todo", "AXWindowMoved"},
                                         {"notes", "AXWindowResized"},
                                         {"notes", "AXFocusedWindowChanged"}}));

    // Closing the last windows leaves the focus with nobody.
    heard.clear();
    desktop.closeWindow(notes.number);
    scheduler.runUntilIdle();
    desktop.closeWindow(todo.number);
    scheduler.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<Heard>{{"todo", "AXFocusedWindowChanged"}, {"app", "AXFocusedWindowChanged"}}));
}

TEST_F(SimDesktopObserverTest, AnObserverHearsOnlyWhatItAskedForAndNothingOnceItIsGone)
{
    auto observer = observe(editor, {Note::windowMoved});
    // Asked about one window only: that window's changes alone.
    auto narrow = *ax.createObserver(editor, scheduler.mainQueue(),
                                     [&](const AccessibilityElement&, const std::string& name) {
                                         heard.push_back({"narrow", name});
                                     });
    EXPECT_EQ(narrow->addNotification(notes.element, Note::windowResized), AccessibilityError::success);
    // The page belongs to the browser, while this observer was made for the editor; an observer
    // takes only elements of its own application.
    EXPECT_EQ(narrow->addNotification(page.element, Note::windowResized), AccessibilityError::illegalArgument);

    desktop.moveWindow(todo.number, {{0, 0}, {300, 200}});
    // Both parts change, the origin from 100, 100 to 5, 5 and the width from 600 to 700. Each
    // observer hears its own half: the first the move, the narrow one the resize.
    desktop.moveWindow(notes.number, {{5, 5}, {700, 400}});
    scheduler.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<Heard>{{"todo", "AXWindowMoved"}, {"notes", "AXWindowMoved"},
                                         {"narrow", "AXWindowResized"}}));

    // Once no longer asked for, a notification is not delivered; and a call
    // already waiting on the queue is dropped with its observer.
    heard.clear();
    EXPECT_EQ(narrow->removeNotification(notes.element, Note::windowResized), AccessibilityError::success);
    // Only the width changes, from 700 to 800, which is exactly what the narrow observer has just
    // stopped asking for.
    desktop.moveWindow(notes.number, {{5, 5}, {800, 400}});
    // This move is one the first observer did ask for, so its call is waiting on the queue when
    // the observer is reset below.
    desktop.moveWindow(todo.number, {{50, 50}, {300, 200}});
    // The narrow observer still counts, although it no longer asks for anything: it is the
    // object's lifetime that matters, not its requests.
    EXPECT_EQ(desktop.accessibility().observerCount(editor), 2u);
    observer.reset();
    EXPECT_EQ(desktop.accessibility().observerCount(editor), 1u);
    scheduler.runUntilIdle();
    EXPECT_TRUE(heard.empty());
}

TEST_F(SimDesktopObserverTest, ObserversAreMadeOnlyForRunningApplicationsOfATrustedProcess)
{
    const auto noop = [](const AccessibilityElement&, const std::string&) {};
    // No application runs under 4242, which is a failure to reach it; 0 cannot name a process at
    // all and is rejected as an argument.
    EXPECT_EQ(ax.createObserver(4242, scheduler.mainQueue(), noop).error(), AccessibilityError::cannotComplete);
    EXPECT_EQ(ax.createObserver(0, scheduler.mainQueue(), noop).error(), AccessibilityError::illegalArgument);

    auto observer = *ax.createObserver(editor, scheduler.mainQueue(), noop);
    // Set only after the observer is made, so that the failure comes from asking for the
    // notification and not from creating the observer.
    desktop.setResponseDelay(editor, Duration::max());
    EXPECT_EQ(observer->addNotification(ax.applicationElement(editor), Note::windowMoved),
              AccessibilityError::cannotComplete);

    trust->setAccessibilityTrusted(false);
    // The browser answers at once, so the refusal can come only from the withdrawn trust and not
    // from the delay set on the editor.
    EXPECT_EQ(ax.createObserver(browser, scheduler.mainQueue(), noop).error(), AccessibilityError::apiDisabled);
}

TEST_F(SimDesktopObserverTest, AWindowStaysWithinTheSizesItsApplicationAllows)
{
    EXPECT_EQ(readAttribute<AccessibilitySize>(ax, notes.element, Attr::minimumSize), (AccessibilitySize{500, 300}));
    EXPECT_EQ(ax.attributeValue(todo.element, Attr::minimumSize).error(), AccessibilityError::attributeUnsupported);

    // Too narrow and too low: the application takes the write and keeps
    // the window at its smallest size.
    EXPECT_EQ(ax.setAttributeValue(notes.element, Attr::size, AccessibilitySize{200, 100}),
              AccessibilityError::success);
    // The write reported success although 200 by 100 became 500 by 300, so a caller has to read
    // the size back to learn what it got.
    EXPECT_EQ(desktop.window(notes.number)->frame.size, (AccessibilitySize{500, 300}));
    // Too wide: its widest; a maximum height of 0 puts no bound there.
    EXPECT_EQ(ax.setAttributeValue(notes.element, Attr::size, AccessibilitySize{1400, 880}),
              AccessibilityError::success);
    // Each side is limited by itself: 1400 is cut to 1000, while 880 passes because the height has
    // no upper bound.
    EXPECT_EQ(desktop.window(notes.number)->frame.size, (AccessibilitySize{1000, 880}));
    // The user cannot go beyond them either.
    desktop.moveWindow(notes.number, {{0, 0}, {100, 100}});
    // The origin is taken as asked and only the size is held back, from 100 by 100 to 500 by 300.
    // The model and the accessibility attributes must agree on the result.
    EXPECT_EQ(desktop.window(notes.number)->frame, (AccessibilityFrame{{0, 0}, {500, 300}}));
    EXPECT_EQ(readFrame(ax, notes.element), (AccessibilityFrame{{0, 0}, {500, 300}}));
}

} // namespace
} // namespace platform
