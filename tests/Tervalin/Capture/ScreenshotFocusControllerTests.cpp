// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/ScreenshotFocusController.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tervalin::app {
namespace {

// Checks how our own windows are hidden for a screenshot editor and brought back afterwards. The
// tests call begin() and end() against a fake desktop that logs what it is told to do, so the
// order of the calls can be compared as text. Restoring waits on the main queue of a virtual
// scheduler, so no window returns until a test runs that queue.
class FakeWindows final : public FocusWindows {
public:
    std::vector<OwnWindow> visibleOrdinaryWindows() const override
    {
        // A copy, so the caller may hide windows while it walks the result; the set's order makes
        // the log run 1, then 2.
        return {visible.begin(), visible.end()};
    }
    void orderOut(OwnWindow window) override
    {
        visible.erase(window);
        log.push_back("out " + std::to_string(window));
    }
    void orderBack(OwnWindow window) override
    {
        visible.insert(window);
        log.push_back("back " + std::to_string(window));
    }
    std::optional<DesktopWindow> activeWindow() const override { return active; }
    bool isOwn(DesktopWindow window) const override { return window >= 1000; }
    void activate(DesktopWindow window) override { log.push_back("activate " + std::to_string(window)); }

    std::set<OwnWindow> visible{1, 2};
    std::optional<DesktopWindow> active = 42;
    std::vector<std::string> log;
};

class ScreenshotFocusControllerTest : public ::testing::Test {
protected:
    platform::VirtualScheduler scheduler;
    FakeWindows windows;
    // Built from the two members above, so it must stay declared after them.
    ScreenshotFocusController focus{windows, scheduler.mainQueue()};
};

TEST_F(ScreenshotFocusControllerTest, NestedEditorsRestoreOnlyAfterTheLastOneATurnLater)
{
    focus.begin();
    EXPECT_EQ(windows.log, (std::vector<std::string>{"out 1", "out 2"}));
    windows.active = 1001; // the editor took the focus
    // No window is visible now and the active one is our own, so the final "activate 42" can only
    // come from the first begin().
    focus.begin();
    focus.end();
    scheduler.runUntilIdle();
    EXPECT_EQ(windows.log.size(), 2u) << "the second editor is still open";
    focus.end();
    EXPECT_EQ(windows.log.size(), 2u) << "not before the next turn";
    scheduler.runUntilIdle();
    EXPECT_EQ(windows.log, (std::vector<std::string>{"out 1", "out 2", "back 1", "back 2", "activate 42"}));
    EXPECT_EQ(focus.depth(), 0);
}

TEST_F(ScreenshotFocusControllerTest, OurOwnOrNoActiveWindowActivatesNothingAndAStrayEndIsIgnored)
{
    struct Case {
        const char* name;
        std::optional<FocusWindows::DesktopWindow> active;
    };
    for (const Case& c : {Case{"ours", 1005}, Case{"none", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        windows.log.clear();
        windows.active = c.active;
        focus.begin();
        focus.end();
        // The first end() took the depth from 1 to 0; this one must neither make it negative nor
        // restore twice.
        focus.end();
        scheduler.runUntilIdle();
        EXPECT_EQ(windows.log, (std::vector<std::string>{"out 1", "out 2", "back 1", "back 2"}));
        EXPECT_EQ(focus.depth(), 0);
    }
}

} // namespace
} // namespace tervalin::app
