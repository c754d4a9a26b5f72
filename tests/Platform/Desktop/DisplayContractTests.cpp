// SPDX-License-Identifier: GPL-3.0-or-later
// What every display list tells of the session's displays and announces of
// their changes, run against the simulated desktop and the X11 one alike.

#include "tests/Platform/Desktop/Contract/ContractDesktop.h"
#include "tests/Platform/Desktop/Contract/ContractPrinting.h"

#include "X11Session.h"

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"

#include <gtest/gtest.h>

#include <mutex>

namespace platform::contract {
namespace {

using tervalin::testing::eventually;

class DisplayContract : public ::testing::TestWithParam<Backend> {
protected:
    void start(ContractDesktopOptions options)
    {
        if (auto reason = skipReason(GetParam()))
            GTEST_SKIP() << *reason;
        desktop_ = ContractDesktop::make(GetParam(), options);
    }

    // The frames of the displays, in the list's order, without their ids.
    std::vector<std::pair<DisplayRect, DisplayRect>> frames()
    {
        std::vector<std::pair<DisplayRect, DisplayRect>> found;
        for (const auto& screen : desktop_->displays().screens())
            found.emplace_back(screen.frame, screen.visibleFrame);
        return found;
    }

    std::unique_ptr<ContractDesktop> desktop_;
};

TEST_P(DisplayContract, OneDisplayIsTheWholeScreenAndTheMainOne)
{
    start({});
    if (!desktop_)
        return;
    const auto screens = desktop_->displays().screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_TRUE(screens[0].id.has_value());
    EXPECT_EQ(screens[0].frame, (DisplayRect{0, 0, 1280, 800}));
    EXPECT_EQ(screens[0].visibleFrame, (DisplayRect{0, 0, 1280, 800}));
    EXPECT_EQ(screens[0].backingScaleFactor, 1);
    EXPECT_EQ(desktop_->displays().mainScreen(), screens[0]);
}

TEST_P(DisplayContract, TheMainDisplayIsTheOneOfTheFocusedWindow)
{
    start({.displays = 2, .width = 800, .height = 600});
    if (!desktop_)
        return;
    const auto screens = desktop_->displays().screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_NE(screens[0].id, screens[1].id);
    EXPECT_EQ(frames(), (std::vector<std::pair<DisplayRect, DisplayRect>>{
                            {{0, 0, 800, 600}, {0, 0, 800, 600}}, {{800, 0, 800, 600}, {800, 0, 800, 600}}}));
    EXPECT_EQ(desktop_->displays().mainScreen(), screens[0]) << "without a window, the first";

    struct Row {
        const char* name;
        AccessibilityFrame window;
        std::size_t main;
    };
    for (const auto& row : std::vector<Row>{{"on the right", {{900, 100}, {300, 200}}, 1},
                                            {"on the left", {{100, 100}, {300, 200}}, 0},
                                            {"mostly right, centre right", {{700, 100}, {300, 200}}, 1},
                                            {"mostly left, centre left", {{600, 100}, {300, 200}}, 0}}) {
        SCOPED_TRACE(row.name);
        desktop_->start(row.name, {row.window});
        EXPECT_EQ(desktop_->displays().mainScreen(), screens[row.main]);
    }
}

TEST_P(DisplayContract, ADockShrinksTheVisibleFrameWithoutANoticeAndADisplayThatGoesIsAnnounced)
{
    start({.displays = 2, .width = 800, .height = 600});
    if (!desktop_)
        return;
    const auto screens = desktop_->displays().screens();
    ASSERT_EQ(screens.size(), 2u);
    std::mutex mutex;
    std::vector<DisplayReconfigurationNotice> heard;
    // After what its handlers touch, so that it ends first.
    auto queue = std::make_shared<SerialQueueThread>("contract-displays");
    auto subscription = desktop_->displayReconfiguration().observeReconfiguration(
        queue, [&](const DisplayReconfigurationNotice& notice) {
            std::lock_guard lock(mutex);
            heard.push_back(notice);
        });

    desktop_->reserveTopOfFirstDisplay(30);
    // Screen space: the origin at the bottom left, so only the height shrinks.
    EXPECT_EQ(frames(), (std::vector<std::pair<DisplayRect, DisplayRect>>{
                            {{0, 0, 800, 600}, {0, 0, 800, 570}}, {{800, 0, 800, 600}, {800, 0, 800, 600}}}));
    EXPECT_EQ(desktop_->displays().screens()[0].id, screens[0].id);

    // The arrangement changes only when a display comes or goes, moves or
    // changes its mode; the notices of the next change come after anything
    // announced before.
    desktop_->disconnectDisplay(1);
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(mutex);
        return heard.size() >= 2;
    }));
    EXPECT_EQ(frames(), (std::vector<std::pair<DisplayRect, DisplayRect>>{{{0, 0, 800, 600}, {0, 0, 800, 570}}}));
    std::lock_guard lock(mutex);
    EXPECT_EQ(heard, (std::vector<DisplayReconfigurationNotice>{{*screens[1].id, DisplayChangeFlags::beginConfiguration},
                                                                {*screens[1].id, DisplayChangeFlags::removed}}));
}

INSTANTIATE_TEST_SUITE_P(Backends, DisplayContract, ::testing::Values(Backend::sim, Backend::x11),
                         [](const auto& testInfo) { return backendName(testInfo.param); });

} // namespace
} // namespace platform::contract
