// SPDX-License-Identifier: GPL-3.0-or-later
// Captures and our capture panels on monitors of different sizes, the
// primary one anywhere, with Qt scaled and not: what a capture holds is
// exactly the X server's pixels of what was selected, also across the
// boundary between two monitors, and the action bar and the toast stay on
// a monitor.

#include "DisplayArrangements.h"
#include "SnipClientSession.h"
#include "X11Session.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <utility>

namespace tervalin::testing {
namespace {

bool holds(const X11Rect& rect, std::pair<int, int> point)
{
    return point.first >= rect.x && point.second >= rect.y && point.first < rect.x + rect.width &&
           point.second < rect.y + rect.height;
}

// How many pixels of the picture differ from the screen's, row by row.
std::size_t differences(const QImage& shot, const std::vector<std::uint32_t>& screen)
{
    std::size_t count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            count += (shot.pixel(x, y) & 0xFFFFFFu) != screen[static_cast<std::size_t>(y) * shot.width() + x];
    return count;
}

class DisplayArrangementCaptureEndToEndTest : public ::testing::TestWithParam<DisplayArrangement> {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace(GetParam().sessionOptions());
        snip_.emplace(*session_);
    }

    // Where the first two monitors meet, and a height both span.
    int boundary() const { return GetParam().monitors[0].x + GetParam().monitors[0].width; }
    int commonTop() const { return std::max(GetParam().monitors[0].y, GetParam().monitors[1].y) + 120; }

    // A red client ending at the boundary and a green one starting there,
    // placed in pixels whatever the X resources say.
    void startClients()
    {
        const int top = commonTop() - 50;
        for (const auto& [name, colour, x] : {std::tuple("Red", "#cc2233", boundary() - 400),
                                             std::tuple("Green", "#22aa44", boundary())}) {
            session_->startClient({X11Session::windowClientPath().string(), "--class", name, "--window-title", name,
                                   "--color", colour, "--size", "400x300", "--position",
                                   std::to_string(x) + "," + std::to_string(top)},
                                  {{"QT_QPA_PLATFORM", "xcb"}, {"QT_ENABLE_HIGHDPI_SCALING", "0"}}, name);
            ASSERT_TRUE(session_->waitForActiveClass(name)) << session_->logs();
        }
    }

    // Each client shows its colour over the lower half of its window, below
    // its menu bar and inside the frame of the other, which the two windows'
    // edges may share, as it paints itself. Once they do, what a capture's
    // overlay and bar covered is repainted and the screen stays as it is:
    // the desktop and the window manager's frames the X server repaints by
    // itself as soon as what covered them goes, and each client repaints
    // all it had covered at once.
    bool clientsShowTheirColours() const
    {
        constexpr int inset = 10;
        for (const auto& [name, colour] : clientColours) {
            const auto window = session_->state().findClient(name);
            const auto area = window ? session_->state().geometry(*window) : std::nullopt;
            if (!area)
                return false;
            const X11Rect lowerHalf{area->x + inset, area->y + area->height / 2, area->width - 2 * inset,
                                    area->height / 2 - inset};
            const auto pixels = session_->state().screenPixels(lowerHalf);
            if (pixels.empty()
                || std::ranges::any_of(pixels, [wanted = colour](std::uint32_t pixel) { return pixel != wanted; }))
                return false;
        }
        return true;
    }

    static constexpr std::pair<const char*, std::uint32_t> clientColours[] = {{"Red", 0xCC2233}, {"Green", 0x22AA44}};

    // Where the action bar's corner was put the last time.
    std::pair<int, int> lastBar() const
    {
        std::pair<int, int> corner;
        EXPECT_TRUE(eventually([&] { return !snip_->lines("bar ").empty(); })) << snip_->log();
        const auto found = snip_->lines("bar ");
        if (!found.empty())
            std::istringstream(found.back()) >> corner.first >> corner.second;
        return corner;
    }

    // Cancel on the action bar shown for the `count`th time, and the
    // overlay gone with its grabs.
    void cancel(std::size_t count)
    {
        const auto at = snip_->button("Cancel", count);
        session_->input().movePointer(at.first, at.second);
        session_->input().click(1);
        session_->input().sync();
        EXPECT_TRUE(eventually([&] { return !snip_->overlayShown() && !snip_->keyboardGrabbed(); }))
            << session_->logs();
    }

    std::optional<X11Session> session_;
    std::optional<SnipClientSession> snip_;
};

TEST_P(DisplayArrangementCaptureEndToEndTest, ARegionAcrossTheBoundaryAndEachFullScreenAreTheScreensOwnPixels)
{
    startClients();
    ASSERT_TRUE(snip_->start({"--folder", snip_->shots().string()}, GetParam().environment())) << session_->logs();
    auto& input = session_->input();

    // Half on each monitor, half red and half green, as the clients have
    // painted it.
    const X11Rect region{boundary() - 100, commonTop(), 200, 80};
    ASSERT_TRUE(eventually([&] { return clientsShowTheirColours(); })) << session_->logs();
    const auto before = session_->state().screenPixels(region);
    ASSERT_EQ(before.size(), 200u * 80u);
    ASSERT_TRUE(snip_->capture("region")) << session_->logs();
    input.movePointer(region.x, region.y);
    input.pressButton(1);
    for (int step = 1; step <= 4; ++step)
        input.movePointer(region.x + region.width * step / 4, region.y + region.height * step / 4);
    input.releaseButton(1);
    input.sync();
    const auto shot = snip_->savedShot(1);
    ASSERT_TRUE(shot) << session_->logs();
    EXPECT_EQ(shot->size(), QSize(region.width, region.height));
    EXPECT_EQ(differences(*shot, before), 0u);
    EXPECT_EQ(shot->pixel(10, 70) & 0xFFFFFFu, 0xCC2233u) << "the left monitor's part";
    EXPECT_EQ(shot->pixel(190, 70) & 0xFFFFFFu, 0x22AA44u) << "the right monitor's part";
    const auto bar = lastBar();
    EXPECT_TRUE(holds(GetParam().monitors[1], bar))
        << "the bar on the monitor the drag ended on, at " << bar.first << ", " << bar.second;
    cancel(1);

    std::size_t shots = 1;
    for (const X11Rect& monitor : GetParam().monitors) {
        SCOPED_TRACE("monitor " + ::testing::PrintToString(monitor));
        input.movePointer(monitor.x + monitor.width - 20, monitor.y + monitor.height - 20);
        input.sync();
        // The bar just cancelled uncovered what the clients repaint.
        ASSERT_TRUE(eventually([&] { return clientsShowTheirColours(); })) << session_->logs();
        const auto screen = session_->state().screenPixels(monitor);
        ASSERT_FALSE(screen.empty());
        ASSERT_TRUE(snip_->capture("full")) << session_->logs();
        const auto whole = snip_->savedShot(++shots);
        ASSERT_TRUE(whole) << session_->logs();
        EXPECT_EQ(whole->size(), QSize(monitor.width, monitor.height));
        EXPECT_EQ(differences(*whole, screen), 0u);
        const auto top = lastBar();
        EXPECT_TRUE(holds(monitor, top)) << "the bar at " << top.first << ", " << top.second;
        cancel(shots);
    }
}

TEST_P(DisplayArrangementCaptureEndToEndTest, TheToastStaysOnThePrimaryMonitor)
{
    auto environment = GetParam().environment();
    environment["QT_QPA_PLATFORM"] = "xcb";
    auto& toast = session_->startClient({TOAST_CLIENT}, environment, "toast");
    ASSERT_TRUE(eventually([&] {
        return X11Session::readText(session_->directory() / "toast.log").find("shown") != std::string::npos;
    })) << session_->logs();
    std::optional<X11Rect> frame;
    ASSERT_TRUE(eventually([&] {
        for (const xcb_window_t window : session_->state().shownPopups())
            if (session_->state().title(window) == "Tervalin Toast")
                frame = session_->state().geometry(window);
        return frame.has_value();
    })) << session_->logs();
    const X11Rect& primary = GetParam().monitors[GetParam().primary];
    EXPECT_TRUE(contains(primary, *frame)) << "at " << ::testing::PrintToString(*frame);
    EXPECT_NEAR(frame->x + frame->width / 2, primary.x + primary.width / 2, 2) << "centred on it";
    toast.terminate();
}

INSTANTIATE_TEST_SUITE_P(Arrangements, DisplayArrangementCaptureEndToEndTest,
                         ::testing::ValuesIn(displayArrangements()), arrangementName);

} // namespace
} // namespace tervalin::testing
