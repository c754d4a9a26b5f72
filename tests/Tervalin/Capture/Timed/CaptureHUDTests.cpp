// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Timed/CaptureHUD.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tervalin::app {
namespace {

using vantrel::core::Point;
using vantrel::core::Rect;

TEST(CaptureHUD, ElapsedTimeIsWholeMinutesAndSecondsWithUncappedMinutes)
{
    // Fractions are cut off, not rounded, so 59.9 stays at 00:59. Minutes never turn into hours:
    // 3725 = 62 * 60 + 5 gives 62:05. Negative and NaN times read as zero.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},    {0.99, "00:00"},   {59.9, "00:59"},    {60, "01:00"},  {61.5, "01:01"},
        {3599, "59:59"}, {3725, "62:05"},   {6000, "100:00"},   {-3, "00:00"},  {NAN, "00:00"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(CaptureHUD::elapsedText(each.seconds), each.text) << each.seconds;
}

TEST(CaptureHUD, EachModeShowsItsOwnTitleSymbolAndLiveLine)
{
    int stops = 0;
    CaptureHUD recording(CaptureMode::video, 0, [&] { ++stops; });
    recording.elapsed.set(75.4);
    // A count is set on the recording on purpose, to show that its line ignores it.
    recording.captured.set(9);
    EXPECT_EQ(recording.title(), "Recording");
    EXPECT_EQ(recording.symbol(), "record.circle");
    EXPECT_EQ(recording.detail(), "01:15") << "a recording never shows a count";

    CaptureHUD timed(CaptureMode::timelapse, 20, [&] { ++stops; });
    EXPECT_EQ(timed.title(), "Timed capture");
    EXPECT_EQ(timed.symbol(), "timer");
    EXPECT_EQ(timed.detail(), "0 of 20");
    timed.elapsed.set(75.4);
    timed.captured.set(1);
    EXPECT_EQ(timed.detail(), "1 of 20") << "a timed capture never shows a time";

    // Both HUDs share one counter, so a total of 2 means each stop reached its callback once.
    timed.stop();
    recording.stop();
    EXPECT_EQ(stops, 2);
}

TEST(CaptureHUD, SitsInsideTheVisibleFramesTopRightAndOutOfARecordedRegionWhenThereIsRoom)
{
    // A 1920 × 1080 monitor whose top 30 points a panel keeps.
    const Rect visible(0, 30, 1920, 1050);
    // The HUD keeps 18 from the visible frame's edges: x is 1920 - 200 - 18 = 1702 on the right, y
    // is 30 + 18 = 48 at the top and 1080 - 60 - 18 = 1002 at the bottom.
    const vantrel::core::Size size{200, 60};
    const struct {
        const char* what;
        // A region over the top right moves the HUD to the top left, and one over both moves it to
        // the bottom right. With no free corner it returns to the top right. Touching is not
        // overlapping: a region from y 108 meets the HUD's lower edge, 48 + 60, and moves nothing.
        std::optional<Rect> region;
        Point origin;
    } cases[] = {
        {"full screen", std::nullopt, {1702, 48}},
        {"a region elsewhere", Rect(100, 300, 640, 480), {1702, 48}},
        {"a region on another monitor", Rect(1920, 0, 1920, 1080), {1702, 48}},
        {"a region under the top right", Rect(1200, 0, 720, 400), {18, 48}},
        {"a region across the top", Rect(0, 0, 1920, 500), {1702, 1002}},
        {"a region over the top and the bottom right", Rect(1000, 0, 920, 1080), {18, 48}},
        {"a region over every corner", Rect(200, 70, 1520, 1000), {1702, 48}},
        {"a region touching the strip's edge", Rect(0, 108, 1920, 900), {1702, 48}},
    };
    for (const auto& each : cases) {
        const Point origin = captureHUDOrigin(visible, size, each.region);
        EXPECT_EQ(origin, each.origin) << each.what;
    }
}

} // namespace
} // namespace tervalin::app
