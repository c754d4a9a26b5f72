// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/WindowAgentController.h"

#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "tests/TervalinWindowAgent/WindowAgentTestWorld.h"

#include "Platform/Accessibility/AccessibilityNames.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

using namespace std::chrono_literals;
using platform::AccessibilityAttribute;
using platform::SimAccessibilityOperation;
using platform::SimFrameWrites;
using vantrel::core::Rect;

// An editor with one window at (100, 100) 800 by 600 in Accessibility space,
// on a primary display 900 points high; the accesses run as an action.
class AccessibilityAccessTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, and those below build on this one:
    // the controller takes its backends, the window needs the editor's process, and `access` is a
    // reference into the controller.
    testing::WindowAgentWorld world;
    std::shared_ptr<WindowAgentController> controller = WindowAgentController::create(world.backends());
    pid_t editor = world.desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    platform::SimDesktopWindow notes = world.desktop.openWindow(editor, {.title = "notes.txt"});
    AccessibilityAccess& access = controller->accessibility();

    // The screens are in place before the configuration is applied, and the scheduler is drained
    // afterwards, so whatever applying it queued is done before a test body starts.
    void SetUp() override
    {
        world.desktop.displays().setScreens({{1, {0, 0, 1440, 900}, {0, 0, 1440, 875}, 2}});
        controller->applyConfig(testing::windowsModeOn());
        world.scheduler.runUntilIdle();
    }

    // Runs `work` as an action, the way features call the accesses.
    template <typename Work>
    void inAction(Work work)
    {
        // The work has run by the time runUntilIdle returns, which is why the tests can pass
        // lambdas that capture their locals by reference.
        controller->submitAction("Test", work);
        world.scheduler.runUntilIdle();
    }

    // Works on a copy of the query log and keeps its order, so a test can index the result by the
    // order in which messages were sent. The log also holds earlier traffic until clearQueries is
    // called.
    std::vector<platform::SimAccessibilityQuery> queriesOf(SimAccessibilityOperation operation) const
    {
        auto queries = world.desktop.accessibility().queries();
        std::erase_if(queries, [&](const auto& query) { return query.operation != operation; });
        return queries;
    }
};

// A read's timeout is the smaller of 250 ms and what is left before the deadline: without a
// deadline 250 ms, with one 100 ms ahead 100 ms.
TEST_F(AccessibilityAccessTest, ReadsWaitAQuarterSecondOrWhatTheInventoryBudgetHasLeftAndNothingOnceSpent)
{
    world.desktop.accessibility().clearQueries();
    inAction([&] {
        EXPECT_EQ(access.title(notes.element), "notes.txt");
        access.setInventoryDeadline(world.scheduler.uptime() + 100ms);
        EXPECT_EQ(access.title(notes.element), "notes.txt");
        // A deadline equal to the present time counts as spent. The reads then answer as if there
        // were no value, and no message goes to the application.
        access.setInventoryDeadline(world.scheduler.uptime());
        EXPECT_EQ(access.title(notes.element), std::nullopt);
        EXPECT_FALSE(access.minimized(notes.element));
        EXPECT_EQ(access.windowID(notes.element), std::nullopt);
        access.setInventoryDeadline(std::nullopt);
    });
    const auto reads = queriesOf(SimAccessibilityOperation::attributeValue);
    ASSERT_EQ(reads.size(), 2u) << "no message once the budget is spent";
    EXPECT_EQ(reads[0].timeout, 250ms);
    EXPECT_EQ(reads[1].timeout, 100ms);
    // The window-number lookup is logged as an operation of its own, so the count of attribute
    // reads above would not show it. The spent budget has to stop it too.
    EXPECT_TRUE(queriesOf(SimAccessibilityOperation::windowNumber).empty());
}

// The delay of 30 s is far beyond the timeout, so the three reads give up after 250 ms each: 3 x
// 250 = 750 ms of virtual time. Getting the application element adds nothing to that.
TEST_F(AccessibilityAccessTest, ASlowApplicationCostsAtMostTheTimeoutPerMessage)
{
    world.desktop.setResponseDelay(editor, 30s);
    const auto start = world.scheduler.uptime();
    inAction([&] {
        const auto app = access.applicationElement(editor);
        EXPECT_EQ(access.windows(app), std::nullopt);
        EXPECT_EQ(access.title(notes.element), std::nullopt);
        EXPECT_FALSE(access.minimized(notes.element));
    });
    EXPECT_EQ(world.scheduler.uptime() - start, 750ms);
    for (const auto& query : queriesOf(SimAccessibilityOperation::attributeValue))
        EXPECT_EQ(query.outcome, platform::AccessibilityError::cannotComplete);
}

TEST_F(AccessibilityAccessTest, WindowNumbersComeFromTheLookupElseFromTheReportedNumberEvenZero)
{
    const auto unnumbered = world.desktop.openWindow(editor, {.title = "scratch", .numbered = false});
    // The lookup's number for this window is now 0, which is not accepted as a window number. With
    // no reported attribute to fall back on yet, the first windowID call gives nothing.
    world.desktop.accessibility().setWindowNumber(unnumbered.element, 0);
    platform::ScopedLogCapture logs;
    inAction([&] {
        EXPECT_EQ(access.windowID(notes.element), notes.number);
        EXPECT_EQ(access.windowID(unnumbered.element), std::nullopt);
        world.desktop.accessibility().setAttribute(unnumbered.element, std::string(AccessibilityAttribute::windowNumber),
                                                   0.0);
        // The same zero is accepted when it comes from the window's reported attribute, so the
        // result is 0 and not an empty value.
        EXPECT_EQ(access.windowID(unnumbered.element), 0u);
        // From here the number of the notes window can come from its reported attribute alone. It
        // is asked for twice so that the count below shows the log line is written once, not per
        // call.
        world.desktop.accessibility().setWindowNumberLookupAvailable(false);
        EXPECT_EQ(access.windowID(notes.element), notes.number);
        EXPECT_EQ(access.windowID(notes.element), notes.number);
    });
    const auto records = logs.records();
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const auto& record) {
                                return record.message ==
                                       "Window-number lookup unavailable — falling back to AXWindowNumber";
                            }),
              1);
}

TEST_F(AccessibilityAccessTest, TheFocusedWindowComesInScreenSpace)
{
    world.desktop.activate(editor);
    inAction([&] {
        EXPECT_EQ(access.primaryDisplayHeight(), 900);
        const auto focused = access.focusedWindow();
        ASSERT_TRUE(focused);
        EXPECT_EQ(focused->element, notes.element);
        EXPECT_EQ(focused->windowID, notes.number);
        // Accessibility space counts down from the top and screen space up from the bottom, so y
        // is 900 - 100 - 600 = 200. The x position and the size stay as they are.
        EXPECT_EQ(focused->frame, Rect(100, 200, 800, 600));
    });
}

TEST_F(AccessibilityAccessTest, TheFallbackIsTheFocusedWindowOfTheFrontmostApplicationOnly)
{
    const auto browser = world.desktop.launch({.bundleIdentifier = "org.example.Browser"});
    world.desktop.openWindow(browser, {.title = "Start"});
    vantrel::core::VantrelWindowRecord gone;
    // No window here has this number, so the record is tied to the editor by its process alone.
    // The fallback compares that process with the frontmost application.
    gone.windowID = 999;
    gone.processID = editor;
    inAction([&] {
        EXPECT_EQ(access.focusedWindowFallback(gone), std::nullopt) << "nothing is in front";
        world.desktop.activate(browser);
        EXPECT_EQ(access.focusedWindowFallback(gone), std::nullopt) << "another application is in front";
        world.desktop.activate(editor);
        EXPECT_EQ(access.focusedWindowFallback(gone), notes.element);
    });
}

struct FrameWriteCase {
    const char* name;
    // How the simulated window treats a frame write: it takes it, answers with an error, or
    // reports success without moving.
    SimFrameWrites writes;
    bool windowsMode;
    Rect requested; // screen space
    bool result;
    Rect landed;    // screen space
    // Size and position count as one write each, so a single pass gives 2 and a repeated pass
    // gives 4.
    int writes_;    // frame writes the window received
};

class AccessibilityFrameWrite : public AccessibilityAccessTest, public ::testing::WithParamInterface<FrameWriteCase> {};

// The window's frame is compared with the requested one after the first pass, and a second pass
// follows if they differ by more than two points. The result tells whether the writes were
// accepted, not whether the window moved: an ignored write still gives true.
TEST_P(AccessibilityFrameWrite, WritesSizeThenPositionAndOnceMoreOnlyWhenTheWindowLandedElsewhere)
{
    const auto& c = GetParam();
    world.desktop.setFrameWrites(notes.number, c.writes);
    auto config = testing::windowsModeOn();
    config.windowsMode = c.windowsMode;
    controller->applyConfig(config);
    world.desktop.accessibility().clearQueries();

    inAction([&] { EXPECT_EQ(access.setFrame(c.requested, notes.element), c.result); });

    const auto frame = world.desktop.window(notes.number)->frame;
    // Turns the window's frame back into screen space. For the accepted case the window sits at y
    // 0 in Accessibility space with height 875, and 900 - 0 - 875 = 25, as requested.
    EXPECT_EQ(Rect(frame.origin.x, 900 - frame.origin.y - frame.size.height, frame.size.width, frame.size.height),
              c.landed);
    std::vector<std::string> writes;
    for (const auto& query : queriesOf(SimAccessibilityOperation::setAttributeValue)) {
        // setFrame may also write an attribute of the application element, so writes to other
        // elements are left out of the count.
        if (query.element == notes.element)
            writes.push_back(query.attribute);
    }
    EXPECT_EQ(static_cast<int>(writes.size()), c.writes_);
    if (!writes.empty()) {
        EXPECT_EQ(writes.front(), "AXSize");
    }
}

// The two-point case sits on the limit: x is off by 1.5, y by 2 and width by 2, and there is no
// second pass, so a difference of exactly 2 still counts as landed.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccessibilityFrameWrite,
    ::testing::Values(
        FrameWriteCase{"Accepted", SimFrameWrites::accepted, true, Rect(0, 25, 720, 875), true, Rect(0, 25, 720, 875), 2},
        FrameWriteCase{"RefusedIsAFailure", SimFrameWrites::refused, true, Rect(0, 25, 720, 875), false,
                       Rect(100, 200, 800, 600), 4},
        FrameWriteCase{"IgnoredIsWrittenOnceMore", SimFrameWrites::ignored, true, Rect(0, 25, 720, 875), true,
                       Rect(100, 200, 800, 600), 4},
        FrameWriteCase{"WithinTwoPointsIsNotWrittenAgain", SimFrameWrites::ignored, true, Rect(101.5, 198, 802, 600),
                       true, Rect(100, 200, 800, 600), 2},
        FrameWriteCase{"RefusedWhileWindowsModeIsOff", SimFrameWrites::accepted, false, Rect(0, 25, 720, 875), false,
                       Rect(100, 200, 800, 600), 0}),
    [](const ::testing::TestParamInfo<FrameWriteCase>& param) { return std::string(param.param.name); });

TEST_F(AccessibilityAccessTest, AFrameWriteSwitchesEnhancedUserInterfaceOffMeanwhileAndNeverSetsItWhereMissing)
{
    auto& ax = world.desktop.accessibility();
    const auto app = ax.applicationElement(editor);
    const std::string enhanced(AccessibilityAttribute::enhancedUserInterface);
    ax.setAttribute(app, enhanced, true);
    inAction([&] { EXPECT_TRUE(access.setFrame(Rect(0, 0, 500, 500), notes.element)); });
    std::vector<bool> written;
    for (const auto& query : queriesOf(SimAccessibilityOperation::setAttributeValue)) {
        if (query.attribute == enhanced)
            written.push_back(query.element == app);
    }
    // Two writes, both to the application element: one switches the attribute off before the frame
    // is written, the other puts it back. The check below confirms that it ends up true.
    EXPECT_EQ(written, (std::vector<bool>{true, true}));
    EXPECT_EQ(ax.attributeValue(app, enhanced).optional(), platform::AccessibilityValue(true));

    // With the attribute gone there is nothing to switch off or restore. Writing it anyway would
    // give the application a setting it never had.
    ax.removeAttribute(app, enhanced);
    ax.clearQueries();
    inAction([&] { EXPECT_TRUE(access.setFrame(Rect(10, 10, 500, 500), notes.element)); });
    for (const auto& query : queriesOf(SimAccessibilityOperation::setAttributeValue))
        EXPECT_NE(query.attribute, enhanced);
}

} // namespace
} // namespace tervalin::window_agent
