// SPDX-License-Identifier: GPL-3.0-or-later
// What every Accessibility backend tells of other applications' windows and
// does with them, run against the simulated desktop and the X11 one alike:
// the same applications, started and handled the same way, must read the
// same on both.

#include "tests/Platform/Desktop/Contract/ContractDesktop.h"
#include "tests/Support/TestMain/RegisteredWaits.h"
#include "tests/Platform/Desktop/Contract/ContractPrinting.h"

#include "X11Session.h"

#include "Platform/Accessibility/AccessibilityNames.h"
#include "Platform/Accessibility/AccessibilityReads.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform::contract {
namespace {

using Attribute = AccessibilityAttribute;
using Notification = AccessibilityNotification;
using tervalin::testing::eventually;

// Two windows that overlap, the second in front, and one far from both.
const AccessibilityFrame back{{100, 80}, {500, 350}};
// Spans x 300 to 700 and y 200 to 500. The back window spans 100 to 600 and 80 to 430, so the two
// share x 300 to 600 and y 200 to 430, and the hit-test points below are chosen by these ranges.
const AccessibilityFrame front{{300, 200}, {400, 300}};
// Spans x 800 to 1100 and y 400 to 650, which touches neither of the other two.
const AccessibilityFrame aside{{800, 400}, {300, 250}};

// Posts a marker task and waits for it. On a queue that runs its tasks in order, whatever was
// posted earlier has then finished. The wait is bounded by the session's start limit, so a stuck
// queue fails the test instead of hanging it.
void drain(Queue& queue)
{
    // The promise outlives a wait that gives up.
    const auto ran = std::make_shared<std::promise<void>>();
    auto done = ran->get_future();
    queue.async([ran] { ran->set_value(); });
    EXPECT_TRUE(
        tervalin::testing::waitForFuture(done, tervalin::testing::X11Session::startLimit, "the queue's drain"));
}

// Runs each test body once per backend. The tests reach the desktop only through desktop_ and the
// helpers here, so an expectation cannot depend on which backend is underneath.
class AccessibilityContract : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        // Skipping here returns from SetUp before desktop_ is made, and GoogleTest then leaves the
        // test body out, so ax() is not reached with a null desktop.
        if (auto reason = skipReason(GetParam()))
            GTEST_SKIP() << *reason;
        desktop_ = ContractDesktop::make(GetParam());
    }

    // Needs the desktop that SetUp makes, so it must not be called before that.
    Accessibility& ax() { return desktop_->accessibility(); }

    AccessibilityElement application(pid_t pid) { return ax().applicationElement(pid); }

    // Lists the windows in the order the backend reports them, which the tests expect to be front
    // to back. A failed read turns into an empty list, so a test that indexes the result has to
    // check its size first.
    std::vector<AccessibilityElement> windowsOf(pid_t pid)
    {
        return readAttribute<std::vector<AccessibilityElement>>(ax(), application(pid), Attribute::windows)
            .value_or(std::vector<AccessibilityElement>{});
    }

    // A failed read gives a placeholder instead of throwing, so it shows up as a readable
    // difference when titles are compared.
    std::string titleOf(const AccessibilityElement& element)
    {
        return readAttribute<std::string>(ax(), element, Attribute::title).value_or("(no title)");
    }

    std::vector<std::string> titlesOf(const std::vector<AccessibilityElement>& elements)
    {
        std::vector<std::string> titles;
        for (const auto& element : elements)
            titles.push_back(titleOf(element));
        return titles;
    }

    std::vector<std::string> windowTitlesOf(pid_t pid) { return titlesOf(windowsOf(pid)); }

    // Empty when the application names no focused window. A focused window whose title cannot be
    // read still gives the placeholder from titleOf, so the two cases stay apart.
    std::optional<std::string> focusedWindowTitleOf(pid_t pid)
    {
        const auto focused = readAttribute<AccessibilityElement>(ax(), application(pid), Attribute::focusedWindow);
        return focused ? std::optional(titleOf(*focused)) : std::nullopt;
    }

    // The element of the application's window with this title.
    AccessibilityElement window(pid_t pid, const std::string& title)
    {
        // The first match wins, so this suits only titles that are unique within the application.
        // The handles are fetched anew at each call.
        for (const auto& element : windowsOf(pid)) {
            if (titleOf(element) == title)
                return element;
        }
        // GoogleTest reports the exception as a failure of the test, so callers can use the result
        // without checking it.
        throw std::runtime_error("no window titled " + title);
    }

    // The window list's entry for the window, as (bounds, on screen).
    std::optional<std::pair<AccessibilityFrame, bool>> listed(std::uint32_t number, std::uint32_t options = 0)
    {
        // With options at 0 the list includes minimised windows too, which lets a test read their
        // on-screen flag; onScreenOnly leaves them out. A list that cannot be copied and a window
        // that is not listed both give an empty result.
        const auto list = desktop_->windowServer().copyWindowInfo(options);
        if (!list)
            return std::nullopt;
        for (const auto& entry : list->asArray()) {
            if (entry.find(WindowListKey::number)->exactInteger() != number)
                continue;
            const auto& bounds = *entry.find(WindowListKey::bounds);
            // Bounds and flag go back as one pair, so a single comparison checks both.
            return std::pair{AccessibilityFrame{{bounds.find(WindowListRectKey::x)->asDouble(),
                                                 bounds.find(WindowListRectKey::y)->asDouble()},
                                                {bounds.find(WindowListRectKey::width)->asDouble(),
                                                 bounds.find(WindowListRectKey::height)->asDouble()}},
                             entry.find(WindowListKey::isOnScreen)->asBool()};
        }
        return std::nullopt;
    }

    // Stays null when the backend is skipped. GoogleTest makes a new fixture for every test, so
    // this is not carried from one test to the next.
    std::unique_ptr<ContractDesktop> desktop_;
};

// The windows are opened back first and listed front first, so the indices run opposite ways:
// windows[0] is painter.windows[1], the window opened second and titled "Painter 2".
TEST_P(AccessibilityContract, AnApplicationListsItsWindowsFrontToBackWithTheirTitlesAndFrames)
{
    const auto painter = desktop_->start("Painter", {back, front});
    const auto windows = windowsOf(painter.pid);
    ASSERT_EQ(windows.size(), 2u) << desktop_->logs();

    EXPECT_EQ(titleOf(application(painter.pid)), "Painter");
    EXPECT_EQ(readAttribute<std::string>(ax(), application(painter.pid), Attribute::role), "AXApplication");
    EXPECT_EQ(titlesOf(windows), (std::vector<std::string>{"Painter 2", "Painter"}));
    EXPECT_EQ(readFrame(ax(), windows[0]), front);
    EXPECT_EQ(readFrame(ax(), windows[1]), back);
    for (const auto& element : windows) {
        EXPECT_EQ(readAttribute<std::string>(ax(), element, Attribute::role), "AXWindow");
        EXPECT_EQ(readAttribute<std::string>(ax(), element, Attribute::subrole), "AXStandardWindow");
        EXPECT_EQ(readAttribute<bool>(ax(), element, Attribute::minimized), false);
        EXPECT_EQ(readAttribute<AccessibilityElement>(ax(), element, Attribute::parent), application(painter.pid));
    }
    // Numbered as the window list numbers them, by the application and by
    // the direct lookup.
    EXPECT_EQ(ax().windowNumber(windows[0]).optional(), painter.windows[1]);
    EXPECT_EQ(ax().windowNumber(windows[1]).optional(), painter.windows[0]);
    // The attribute is read as a double, which holds any 32-bit window number exactly, so
    // comparing for equality is sound.
    EXPECT_EQ(readAttribute<double>(ax(), windows[0], Attribute::windowNumber), painter.windows[1]);

    // The window opened last has the focus, and its application is in front.
    EXPECT_EQ(focusedWindowTitleOf(painter.pid), "Painter 2");
    // The system-wide element has no windows of its own to ask about here; it answers for
    // whichever application is in front.
    EXPECT_EQ(readAttribute<AccessibilityElement>(ax(), ax().systemWideElement(), Attribute::focusedApplication),
              application(painter.pid));
    EXPECT_EQ(ax().processIdentifier(windows[0]).optional(), painter.pid);
}

// Each write is read back at once, with no waiting or polling, so a backend that returns before
// the window has really changed fails here. The window list is compared as well, so both views
// must have caught up.
TEST_P(AccessibilityContract, AFrameWriteHasLandedWhenItReturnsAndReadsBackInWholePoints)
{
    struct Row {
        const char* name;
        std::string_view attribute;
        AccessibilityValue value;
        // The whole frame, not only the part written, so a position write that disturbs the size
        // is noticed, and the other way round.
        AccessibilityFrame expected;
    };
    // Fractions go to the nearest whole point: 40.4 becomes 40, 60.6 becomes 61 and 349.7 becomes
    // 350, while the half in 500.5 goes up to 501. The position partly off screen must be kept as
    // asked, not pulled back.
    const std::vector<Row> rows{
        {"position", Attribute::position, AccessibilityPoint{40, 60}, {{40, 60}, {500, 350}}},
        {"size", Attribute::size, AccessibilitySize{640, 480}, {{100, 80}, {640, 480}}},
        {"position between points", Attribute::position, AccessibilityPoint{40.4, 60.6}, {{40, 61}, {500, 350}}},
        {"size between points", Attribute::size, AccessibilitySize{500.5, 349.7}, {{100, 80}, {501, 350}}},
        {"position partly off screen", Attribute::position, AccessibilityPoint{1000, 700}, {{1000, 700}, {500, 350}}},
    };
    const auto painter = desktop_->start("Painter", {back});
    const auto element = window(painter.pid, "Painter");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Puts the window back to its first frame, so a row does not inherit what the row before
        // it wrote. These are assertions that end the test, since a row's result means nothing
        // from a wrong start.
        ASSERT_EQ(ax().setAttributeValue(element, Attribute::position, back.origin), AccessibilityError::success);
        ASSERT_EQ(ax().setAttributeValue(element, Attribute::size, back.size), AccessibilityError::success);
        ASSERT_EQ(readFrame(ax(), element), back);

        EXPECT_EQ(ax().setAttributeValue(element, row.attribute, row.value), AccessibilityError::success);
        EXPECT_EQ(readFrame(ax(), element), row.expected);
        // The flag is expected to be true for the partly off-screen row too: a window counts as on
        // screen while some of it shows.
        EXPECT_EQ(listed(painter.windows[0]), std::pair(row.expected, true)) << "the window list agrees";
    }
}

// Follows one window through both ways back from being minimised, checking focus, order and the
// window list after each step.
TEST_P(AccessibilityContract, MinimisingTakesAWindowOffScreenAndRestoringBringsItBackInFront)
{
    const auto painter = desktop_->start("Painter", {back, front});
    const auto minimised = window(painter.pid, "Painter 2");

    EXPECT_EQ(ax().setAttributeValue(minimised, Attribute::minimized, true), AccessibilityError::success);
    EXPECT_EQ(readAttribute<bool>(ax(), minimised, Attribute::minimized), true);
    EXPECT_EQ(focusedWindowTitleOf(painter.pid), "Painter") << "the focus goes to the window behind";
    EXPECT_EQ(windowTitlesOf(painter.pid), (std::vector<std::string>{"Painter 2", "Painter"}))
        << "a minimised window is still the application's";
    // The window keeps its frame while minimised; only the on-screen flag changes.
    EXPECT_EQ(listed(painter.windows[1]), std::pair(front, false));
    // The same window is missing once the list is limited to what is on screen.
    EXPECT_EQ(listed(painter.windows[1], WindowListOptions::onScreenOnly), std::nullopt);

    // Minimising what is minimised already changes nothing.
    EXPECT_EQ(ax().setAttributeValue(minimised, Attribute::minimized, true), AccessibilityError::success);
    EXPECT_EQ(focusedWindowTitleOf(painter.pid), "Painter");

    // Restored by a write, or by raising it; either way it comes back in
    // front with the focus.
    for (const bool raising : {false, true}) {
        SCOPED_TRACE(raising ? "raised" : "written");
        // Brings the other window to the front before each round. A minimised window keeps its
        // place in the order, so without this "Painter 2" would be listed first throughout and the
        // order check after restoring would prove nothing.
        ASSERT_EQ(ax().performAction(window(painter.pid, "Painter"), AccessibilityAction::raise),
                  AccessibilityError::success);
        ASSERT_EQ(ax().setAttributeValue(minimised, Attribute::minimized, true), AccessibilityError::success);
        // Raising a minimised window has to restore it as well, with no separate write to the
        // minimised attribute.
        EXPECT_EQ(raising ? ax().performAction(minimised, AccessibilityAction::raise)
                          : ax().setAttributeValue(minimised, Attribute::minimized, false),
                  AccessibilityError::success);
        EXPECT_EQ(readAttribute<bool>(ax(), minimised, Attribute::minimized), false);
        EXPECT_EQ(windowTitlesOf(painter.pid), (std::vector<std::string>{"Painter 2", "Painter"}));
        EXPECT_EQ(focusedWindowTitleOf(painter.pid), "Painter 2");
        EXPECT_EQ(listed(painter.windows[1], WindowListOptions::onScreenOnly), std::pair(front, true));
    }
}

// Raises a window of an application that is behind another, so both the order within the
// application and the application in front have to change.
TEST_P(AccessibilityContract, RaisingBringsTheWindowAndItsApplicationToTheFront)
{
    const auto painter = desktop_->start("Painter", {back, front});
    const auto writer = desktop_->start("Writer", {aside});
    // Writer was started last and is therefore in front. Without this check the later one could
    // pass though raising did nothing.
    ASSERT_EQ(readAttribute<AccessibilityElement>(ax(), ax().systemWideElement(), Attribute::focusedApplication),
              application(writer.pid));

    EXPECT_EQ(ax().performAction(window(painter.pid, "Painter"), AccessibilityAction::raise),
              AccessibilityError::success);
    EXPECT_EQ(windowTitlesOf(painter.pid), (std::vector<std::string>{"Painter", "Painter 2"}));
    EXPECT_EQ(focusedWindowTitleOf(painter.pid), "Painter");
    EXPECT_EQ(readAttribute<AccessibilityElement>(ax(), ax().systemWideElement(), Attribute::focusedApplication),
              application(painter.pid));
    // The window list: the raised window, the one that was in front, then
    // the rest as they were.
    std::vector<std::int64_t> numbers;
    const auto list = desktop_->windowServer().copyWindowInfo(0);
    // Ends the test here if there is no list, since the loop below dereferences it.
    ASSERT_TRUE(list.has_value());
    for (const auto& entry : list->asArray())
        numbers.push_back(*entry.find(WindowListKey::number)->exactInteger());
    // Before the raise the order is Writer, "Painter 2", "Painter". Only the raised window moves:
    // "Painter 2" stays behind Writer although its application is now in front.
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{painter.windows[0], writer.windows[0], painter.windows[1]}));
}

// Asks the system-wide element for the window at a point, where windows overlap, at their edges
// and where there is none.
TEST_P(AccessibilityContract, TheWindowUnderAPointIsTheFrontmostThere)
{
    const auto painter = desktop_->start("Painter", {back, front});
    const auto desktop = ax().systemWideElement();
    struct Row {
        float x;
        float y;
        // Empty where no window is expected under the point.
        std::optional<std::string> title;
    };
    // The point 350,250 lies in both windows, so the front one answers, and 150,100 lies in the
    // back one alone. The back window's own corner, 100,80, belongs to it. At 599,429, its last
    // whole point, the front window still covers it. No window reaches 1200,750.
    for (const auto& row : std::vector<Row>{{350, 250, "Painter 2"},
                                            {150, 100, "Painter"},
                                            {100, 80, "Painter"},
                                            {599, 429, "Painter 2"},
                                            {1200, 750, std::nullopt}}) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        const auto hit = ax().elementAtPosition(desktop, row.x, row.y);
        if (!row.title) {
            EXPECT_EQ(hit.error(), AccessibilityError::noValue);
            continue;
        }
        ASSERT_TRUE(hit.ok()) << static_cast<int>(hit.error());
        // A backend may answer with an element inside the window, so the hit is traced to its
        // window first. If the hit has no window attribute, it is taken to be the window itself.
        EXPECT_EQ(readAttribute<AccessibilityElement>(ax(), *hit, Attribute::window).value_or(*hit),
                  window(painter.pid, *row.title));
        EXPECT_EQ(ax().processIdentifier(*hit).optional(), painter.pid);
    }
}

// Uses two observers on one queue: the first is under test and the second, the sentinel, hears
// only moves. Silence cannot be waited for, so each stage ends with a move, and once the sentinel
// has heard it, whatever the first observer was due must have come.
TEST_P(AccessibilityContract, ObserversHearOfMovesResizesAndTheFocusMovingUntilTheyGo)
{
    const auto painter = desktop_->start("Painter", {back, front});
    // Guards both lists, which the handlers fill on the queue's thread while the test reads them
    // on its own.
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> heard;
    std::vector<std::pair<std::string, std::string>> heardBySentinel;
    // After what its handlers touch, so that it ends first.
    auto queue = std::make_shared<SerialQueueThread>("contract-observers");
    // Makes an observer that records title and notification name in the given list. The handler
    // refers to the test's own list and mutex, so both must outlive any handler still running; the
    // drain at the end sees to that.
    auto observe = [&](std::vector<std::pair<std::string, std::string>>& into) {
        auto made = ax().createObserver(painter.pid, queue, [&](const AccessibilityElement& element,
                                                                const std::string& notification) {
            // Read before the lock is taken, so the mutex is not held during a call into the
            // backend.
            const auto title = titleOf(element);
            std::lock_guard lock(mutex);
            into.emplace_back(title, notification);
        });
        // Not an ASSERT, which returns without a value and so cannot be used in a lambda that
        // returns one.
        EXPECT_TRUE(made.ok());
        return std::move(made).value();
    };
    auto observer = observe(heard);
    // Registered on the application's element, yet the handler is given the window concerned, as
    // the recorded titles show.
    for (const auto name : {Notification::windowMoved, Notification::windowResized, Notification::focusedWindowChanged})
        EXPECT_EQ(observer->addNotification(application(painter.pid), name), AccessibilityError::success);
    // A second observer that stays, to tell when an announcement has come.
    auto sentinel = observe(heardBySentinel);
    EXPECT_EQ(sentinel->addNotification(application(painter.pid), Notification::windowMoved),
              AccessibilityError::success);
    // The count is a running total over the test, so the four position writes below wait for 1, 2,
    // 3 and 4.
    auto sentinelHeard = [&](std::size_t count) {
        return eventually([&] {
            std::lock_guard lock(mutex);
            return heardBySentinel.size() >= count;
        });
    };
    // Returns a copy made under the lock, so comparisons work on a list that no longer changes.
    auto heardNow = [&] {
        std::lock_guard lock(mutex);
        return heard;
    };

    const auto element = window(painter.pid, "Painter");
    EXPECT_EQ(ax().setAttributeValue(element, Attribute::position, AccessibilityPoint{60, 40}),
              AccessibilityError::success);
    ASSERT_TRUE(sentinelHeard(1));
    EXPECT_EQ(ax().setAttributeValue(element, Attribute::size, AccessibilitySize{450, 300}),
              AccessibilityError::success);
    // "Painter 2" has the focus until now, so this raise moves it, and the announcement names the
    // window that receives it.
    EXPECT_EQ(ax().performAction(element, AccessibilityAction::raise), AccessibilityError::success);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Painter", "AXWindowMoved"}, {"Painter", "AXWindowResized"}, {"Painter", "AXFocusedWindowChanged"}};
    // Waits only for enough entries. That there are no extra ones is left to the exact comparison
    // after the next move.
    EXPECT_TRUE(eventually([&] { return heardNow().size() >= expected.size(); }));
    // The sentinel hears the next move only after everything before it.
    EXPECT_EQ(ax().setAttributeValue(element, Attribute::position, AccessibilityPoint{70, 50}),
              AccessibilityError::success);
    ASSERT_TRUE(sentinelHeard(2));
    auto all = expected;
    all.emplace_back("Painter", "AXWindowMoved");
    // Compared without waiting: the first observer was registered before the sentinel on the same
    // queue, so its entry for this move is expected to be there already.
    EXPECT_EQ(heardNow(), all);

    // Asked no more, or gone: nothing more arrives.
    EXPECT_EQ(observer->removeNotification(application(painter.pid), Notification::windowMoved),
              AccessibilityError::success);
    EXPECT_EQ(ax().setAttributeValue(element, Attribute::position, AccessibilityPoint{80, 60}),
              AccessibilityError::success);
    // The sentinel heard this move, so it was announced, and the first observer's list must still
    // be as it was.
    ASSERT_TRUE(sentinelHeard(3));
    // The observer was still registered for resizes and focus changes. The raise that follows
    // would therefore be recorded if dropping the observer did not end its registrations.
    observer.reset();
    EXPECT_EQ(ax().performAction(window(painter.pid, "Painter 2"), AccessibilityAction::raise),
              AccessibilityError::success);
    EXPECT_EQ(ax().setAttributeValue(element, Attribute::position, AccessibilityPoint{90, 70}),
              AccessibilityError::success);
    ASSERT_TRUE(sentinelHeard(4));
    EXPECT_EQ(heardNow(), all);
    {
        std::lock_guard lock(mutex);
        // Exactly four moves and nothing else: the sentinel got none of the resizes or focus
        // changes it had not asked for.
        EXPECT_EQ(heardBySentinel,
                  (std::vector<std::pair<std::string, std::string>>(4, {"Painter", "AXWindowMoved"})));
    }
    // A handler may be running still: the queue holds nothing older once a
    // call posted now has run.
    sentinel.reset();
    drain(*queue);
}

// Tells apart two errors: a window that is gone makes its handle invalid, while an application
// that has ended cannot complete the request.
TEST_P(AccessibilityContract, AWindowThatClosedIsInvalidAndAnApplicationThatEndedCannotAnswer)
{
    const auto painter = desktop_->start("Painter", {back, front});
    // Both handles are taken while the windows exist, since window() could not find them
    // afterwards.
    const auto closed = window(painter.pid, "Painter");
    const auto kept = window(painter.pid, "Painter 2");

    desktop_->close(painter.windows[0]);
    EXPECT_EQ(windowTitlesOf(painter.pid), std::vector<std::string>{"Painter 2"});
    // Reads, writes, actions and the number lookup must all refuse the stale handle with the same
    // error.
    EXPECT_EQ(ax().attributeValue(closed, Attribute::title).error(), AccessibilityError::invalidElement);
    EXPECT_EQ(ax().setAttributeValue(closed, Attribute::position, AccessibilityPoint{1, 1}),
              AccessibilityError::invalidElement);
    EXPECT_EQ(ax().performAction(closed, AccessibilityAction::raise), AccessibilityError::invalidElement);
    EXPECT_EQ(ax().windowNumber(closed).error(), AccessibilityError::invalidElement);

    desktop_->kill(painter.pid);
    EXPECT_EQ(ax().attributeValue(application(painter.pid), Attribute::windows).error(),
              AccessibilityError::cannotComplete);
    // This window was never closed by itself; it went with its application, and its handle reports
    // the same error as the closed one.
    EXPECT_EQ(ax().attributeValue(kept, Attribute::title).error(), AccessibilityError::invalidElement);
    EXPECT_EQ(ax().processIdentifier(kept).optional(), painter.pid) << "told by the handle itself";
}

// The backend's name becomes part of the test's name, so a failure says which backend it came
// from. GoogleTest needs these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, AccessibilityContract, ::testing::Values(Backend::sim, Backend::x11),
                         [](const auto& testInfo) { return backendName(testInfo.param); });

} // namespace
} // namespace platform::contract
